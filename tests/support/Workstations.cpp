/*
 * Runs `work` on `count` threads, each with its own connection made current for that thread. A
 * latch releases them together once every thread has connected or failed, and `failures` gathers
 * each thread's error text by its index.
 */
#include "support/Workstations.h"

#include "data/Database.h"
#include "data/DbError.h"

#include <latch>
#include <mutex>
#include <thread>
#include <vector>

QStringList AtTheSameMoment(const QString& connection, int count, const std::function<void(int workstation)>& work)
{
    QStringList failures(count);
    std::latch ready(count);
    std::mutex connecting; // opening connections is not meant to race
    std::vector<std::thread> workstations;
    for (int i = 0; i < count; ++i) {
        workstations.emplace_back([&, i] {
            TDatabase database;
            {
                std::lock_guard lock(connecting);
                if (!database.TryConnect(connection, &failures[i])) {
                    // A thread that cannot connect still counts down, so the others are not left
                    // waiting at the latch.
                    ready.count_down();
                    return;
                }
            }
            SetThreadDatabase(&database);
            ready.arrive_and_wait();
            try {
                work(i);
            } catch (const EDatabaseError& error) {
                failures[i] = error.Message();
            } catch (const std::exception& error) {
                failures[i] = QString::fromUtf8(error.what());
            }
            // The thread's database is unset before the local connection goes out of scope, and
            // the release then takes the same lock as connecting.
            SetThreadDatabase(nullptr);
            std::lock_guard lock(connecting);
            database.Release();
        });
    }
    for (std::thread& workstation : workstations)
        workstation.join();
    return failures;
}

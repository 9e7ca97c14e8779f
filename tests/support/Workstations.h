#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Several workstations on one database at the same moment: each is a thread with a connection of its
// own to `connection` (Database() on that thread is that connection), all released together once every
// one is connected. Returns, per workstation, what stopped it: the connection's or the database's
// message, or an exception's text; empty when `work` ran through.
QStringList AtTheSameMoment(const QString& connection, int count, const std::function<void(int workstation)>& work);

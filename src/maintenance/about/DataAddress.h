#pragma once

#include <QString>

// Where the data lives, for people to read: the database file, or the server, its port, the database
// and the login name. Never the password, nor any other key of the connection string.
QString DataAddress(const QString& connectionString);

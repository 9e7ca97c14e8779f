#pragma once

#include <QString>
#include <QStringList>

class TLink;

// Starts what a link names: a web address in the desktop's browser, a document with the desktop's
// program for it, a program detached with its parameters. Nothing goes through a shell, and what
// cannot be opened is told to the operator: the desktop does not report it for us.
namespace LinkLauncher {

// An address a web link may hold: "http://" or "https://" followed by a host.
bool IsWebAddress(const QString& address);
// `parameters` split into arguments as a POSIX shell splits words: blanks separate them, '...'
// keeps everything literally, "..." keeps blanks and lets a backslash escape \ " $ and `, and a
// backslash outside quotes escapes the next character. Nothing is expanded.
QStringList SplitParameters(const QString& parameters);
// The file a document or program link names: the path itself when it exists, else a bare program
// name found on the search path; empty when neither.
QString ResolveFile(const QString& file);
// Starts `link`; false, after telling the operator why, when it could not be.
bool Start(const TLink& link);

} // namespace LinkLauncher

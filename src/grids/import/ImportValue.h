#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

// What an imported cell becomes in a column of the program: the forms librarians type in their
// spreadsheets are understood, anything else is refused with the reason, never turned into an empty
// value.
namespace ImportValue {

// A cell as text: whole numbers without an exponent (an ISBN 9787500000000 stays that), other
// numbers as short as they are exact, dates as "yyyy-MM-dd", times added when the cell has one.
QString Text(const QVariant& cell);

// A date from "2003-5-1", "2003/5/1", "2003.5.1", "2003年5月1日", "20030501", with or without a time
// of day after it; empty text is no date and no error. False with the reason otherwise.
bool Date(const QString& text, QDate& date, QString& reason);
// An amount from "12.5", "12.50元", "¥12.5", "￥1,200.00", "RMB 8"; empty text is none. False with the
// reason otherwise.
bool Money(const QString& text, double& amount, bool& given, QString& reason);
// A whole number of copies, 0 or more.
bool Count(const QString& text, int& count, bool& given, QString& reason);

} // namespace ImportValue

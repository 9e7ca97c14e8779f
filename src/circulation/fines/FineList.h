#pragma once

#include "circulation/fines/FineQuery.h"

class QWidget;

// The fine list the fine window shows, with its pay command: the pay dialog over the current fine,
// whose payment is written by PayRow.
class TFineList : public TFineQuery
{
public:
    static inline const QString EmptyText = QStringLiteral("\r\n表格内没有可以查看或罚款的记录!");
    static inline const QString PaidText = QStringLiteral("\r\n该罚款已经支付, 只能查询相关信息!");

    TFineList();

    // "罚款": warns when there is no row; a fine already paid is warned about and then only shown.
    // Otherwise the pay dialog, modally. True when the fine was paid.
    bool Pay(QWidget* parent = nullptr);
    // The pay dialog's callback: collects the fine (TFineQuery::PayFine) and shows the payment in
    // its row, and the new balance in every row of the reader when the deposit paid.
    bool PayRow(RFine& fine, QString& message);
};

#pragma once

#include "app/aFrm.h"
#include "holdings/catalog/CatalogSet.h"

#include <functional>

class QCheckBox;
class TlwEdit;

// The dialog that enters one class of the catalogue window "中图分类": its mark, name and note under
// the parent shown above them; a new class may be followed by more under the same parent. It knows
// neither the tree nor the catalogue window, which both open it.
class TCatalogClassFrm : public TaFrm
{
    Q_OBJECT

public:
    // Stores the entered class; returns whether it was stored.
    using TSaveCallback = std::function<bool(RCatalog& record)>;

    TCatalogClassFrm(const RCatalog& record, TSaveCallback save, QWidget* parent = nullptr);

    // Opens the dialog modally on `record`; true when it closed with OK.
    static bool EditRecord(const RCatalog& record, QWidget* parent, TSaveCallback save);

private:
    void build();
    void confirm();

    RCatalog m_record;
    TSaveCallback m_save;
    TlwEdit* m_mark = nullptr;
    TlwEdit* m_name = nullptr;
    TlwEdit* m_note = nullptr;
    QCheckBox* m_continuous = nullptr;
};

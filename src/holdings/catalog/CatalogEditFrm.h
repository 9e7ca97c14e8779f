#pragma once

#include "app/aFrm.h"
#include "holdings/catalog/CatalogClassFrm.h"

#include <functional>

class TCatalogTree;

// The catalogue window "中图分类": the tree with its maintenance commands and, with a pick callback,
// the class handed to its caller. One class is entered in TCatalogClassFrm.
class TCatalogEditFrm : public TaFrm
{
    Q_OBJECT

public:
    // Told the picked class; returns whether to take it.
    using TPickCallback = std::function<bool(const RCatalog& record)>;
    // Stores the entered class; returns whether it was stored.
    using TSaveCallback = TCatalogClassFrm::TSaveCallback;

    explicit TCatalogEditFrm(TPickCallback pick, QWidget* parent = nullptr);

    TCatalogTree* Tree() const { return m_tree; }
    bool Picked() const { return m_picked; }

    // Opens the class dialog (TCatalogClassFrm) modally on `record`; true when it closed with OK.
    static bool EditRecord(const RCatalog& record, QWidget* parent, TSaveCallback save);

    // Hands the selected class to the pick callback and closes when it is taken.
    void Pick();
    // Loads the prepared classification into an empty catalogue.
    void LoadPrepared();

private:
    void buildBrowse();

    TCatalogTree* m_tree = nullptr;
    TPickCallback m_pick;
    bool m_picked = false;
};

// Opens the catalogue window (right 1001), reloaded, modally. With `pick`, "选择" and a double click on
// a class without subclasses hand it over. True only when the window closed by a pick.
bool ShowCatalog(TCatalogEditFrm::TPickCallback pick = {}, QWidget* parent = nullptr);

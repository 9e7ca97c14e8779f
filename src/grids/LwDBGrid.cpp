/*
 * Adds to the list grid a layout id, which SetLayoutId stores and loads at once, and a menu for a
 * settings button.
 */
#include "grids/LwDBGrid.h"

#include <QMenu>

TlwDBGrid::TlwDBGrid(QWidget* parent) : TLwGrid(TFace::DBGrid, parent) {}

void TlwDBGrid::SetLayoutId(int id)
{
    m_layoutId = id;
    LoadLayout(id > 0 ? id : Tag());
}

QMenu* TlwDBGrid::NewSettingsMenu()
{
    auto* menu = new QMenu(window());
    menu->addAction(ActionColVisible());
    menu->addAction(ActionTableStyleSave());
    return menu;
}

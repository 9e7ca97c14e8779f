/*
 * Owns one TLwDataSet and passes field declarations and opening on to it, with the size passed as
 * -1. AddFieldDef adds only a size rule: a size above 20 is kept up to 140, so 300 becomes 140 and
 * 50 becomes 50, while 20 or less is not set here.
 */
#include "data/sets/LwClientDataSet.h"

#include <algorithm>

TLwClientDataSet::TLwClientDataSet() : m_dataSet(std::make_unique<TLwDataSet>()) {}

TLwClientDataSet::~TLwClientDataSet() = default;

TField& TLwClientDataSet::AddField(TFieldType type, const QString& name, bool visible, const QString& label)
{
    return m_dataSet->AddField(type, name, -1, visible, label);
}

TField& TLwClientDataSet::AddFieldDef(TFieldType type, const QString& name, int size, bool visible,
                                      const QString& label)
{
    TField& field = m_dataSet->AddField(type, name, -1, visible, label);
    if (size > 20)
        field.Size = std::min(size, 140);
    return field;
}

void TLwClientDataSet::CreateDataSet()
{
    m_dataSet->CreateDataSet();
}

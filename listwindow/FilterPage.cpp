// The phone filter and the field lists it shares with the field choice. The value lists show
// their values by number where they have one (NumericRange.h); the field catalogue keeps its own
// order.

#include "listwindow/flist.h"

#include "catalogue/Phone.h"
#include "listwindow/CheckList.h"
#include "listwindow/RangeStrip.h"
#include "listwindow/parts/FieldCatalogue.h"
#include "listwindow/parts/FirstNumber.h"
#include "listwindow/parts/NumericRange.h"
#include "listwindow/parts/PhoneFilter.h"

#include <QCheckBox>
#include <QLayout>

#include <utility>

// Brings the field lists up to date for RebuildModelList. A developer build runs the present lists
// and the phones through Collect, shows the result and writes it to the catalogue object, whose
// UpdateFile the caller runs later. Other builds read the catalogue only while FieldListsPending
// is set.
void TfmList::LoadFieldLists(TMemIniFile &fieldCatalogue, bool developerBuild)
{
    if (developerBuild) {
        FieldList fields = CurrentFieldLists();
        fieldcatalogue::Collect(fields, Phones());
        SetFieldLists(fields);
        fieldcatalogue::Write(fieldCatalogue, fields);
    } else if (FieldListsPending) {
        SetFieldLists(fieldcatalogue::Read(fieldCatalogue));
    }
}

FieldList TfmList::CurrentFieldLists() const
{
    FieldList fields;
    for (int i = 0; i < clb2->count(); ++i)
        fields.push_back(FieldEntry{clb2->text(i), ValueTexts(i)});
    return fields;
}

QList<QByteArray> TfmList::ValueTexts(int index) const
{
    const TCheckListBox *values = m_valueLists[size_t(index)];
    if (!values)
        return m_pendingValues[size_t(index)];
    QList<QByteArray> texts;
    for (int j = 0; j < values->count(); ++j)
        texts.append(values->text(j));
    return texts;
}

void TfmList::SetFieldLists(const FieldList &fields)
{
    const FieldList current = CurrentFieldLists();
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i >= current.size()) {
            AddFieldList(fields[i]);
            continue;
        }
        if (current[i].values == fields[i].values)
            continue;
        TCheckListBox *values = m_valueLists[i];
        if (!values) {
            m_pendingValues[i] = orderByNumbers(fields[i].values);
            continue;
        }
        // A field that gained values: its list is filled again, the ticks kept by value.
        const QList<QByteArray> ticked = values->checkedTexts();
        values->clear();
        for (const QByteArray &value : orderByNumbers(fields[i].values)) {
            values->addText(value);
            if (ticked.contains(value))
                values->setChecked(values->count() - 1, true);
        }
    }
}

void TfmList::AddFieldList(const FieldEntry &field)
{
    clb1->addText(field.name);
    clb2->addText(field.name);
    // A window holds dozens of fields and most value lists are never opened: each list is made
    // when it is first asked for, and its values wait until then.
    m_valueLists.push_back(nullptr);
    m_pendingValues.push_back(orderByNumbers(field.values));
    RangeStrip1->addField();
}

TCheckListBox *TfmList::ValueList(int index)
{
    if (index < 0 || size_t(index) >= m_valueLists.size())
        return nullptr;
    TCheckListBox *&values = m_valueLists[size_t(index)];
    if (values)
        return values;
    values = new TCheckListBox(Panel9);
    values->setObjectName(QStringLiteral("clbValues%1").arg(index));
    values->setAccessibleName(QStringLiteral("Значения поля «%1»").arg(clb2->item(index)->text()));
    for (const QByteArray &value : std::exchange(m_pendingValues[size_t(index)], {}))
        values->addText(value);
    values->hide();
    Panel9->layout()->addWidget(values);
    return values;
}

PhoneFilter TfmList::CurrentFilter() const
{
    PhoneFilter filter(CheckBox2->isChecked());
    if (!CheckBox2->isChecked())
        return filter;
    for (int i = 0; i < clb2->count(); ++i) {
        if (!clb2->checked(i))
            continue;
        // A list never made has no ticks.
        const TCheckListBox *values = m_valueLists[size_t(i)];
        const TStrings texts = ValueTexts(i);
        QList<bool> ticks;
        for (int j = 0; j < texts.size(); ++j)
            ticks.append(values && values->checked(j));
        filter.addField(clb2->text(i), texts, ticks, RangeStrip1->range(i));
    }
    return filter;
}

bool TfmList::PhonePassesFilter(const TPhone &phone) const
{
    // Gathers the whole filter for one phone; a loop over phones should take CurrentFilter once,
    // as RebuildModelList does.
    return CurrentFilter().passes(phone);
}

void TfmList::CheckBox2Click()
{
    RebuildModelList();
}

void TfmList::clb2ClickCheck()
{
    RebuildModelList();
}

void TfmList::clb2Click()
{
    for (TCheckListBox *values : m_valueLists) {
        if (values)
            values->hide();
    }
    TCheckListBox *values = ValueList(clb2->currentRow());
    if (values)
        values->show();
    bool hasNumbers = false;
    for (int j = 0; values && j < values->count() && !hasNumbers; ++j)
        hasNumbers = firstNumber(values->text(j)).has_value();
    RangeStrip1->showField(clb2->currentRow(), hasNumbers);
}

// A range counts like its field's ticks, only while the field is ticked and the filter is on;
// then the list follows it at once.
void TfmList::RangeStrip1Change(int index)
{
    if (CheckBox2->isChecked() && clb2->checked(index))
        RebuildModelList();
}

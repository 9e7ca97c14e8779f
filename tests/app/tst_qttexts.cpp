#include "app/QtTexts.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;

// Qt's own texts read in Chinese like the rest of the interface, on a machine of any language.
class tst_QtTexts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QVERIFY2(QtTexts::Install(), "Qt's translations are missing (package qt6-translations-l10n)");
    }

    void standardButtons()
    {
        QDialogButtonBox box(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
        QVERIFY2(box.button(QDialogButtonBox::Cancel)->text().contains(u"取消"_s),
                 qPrintable(box.button(QDialogButtonBox::Cancel)->text()));
        QVERIFY2(box.button(QDialogButtonBox::Save)->text().contains(u"保存"_s),
                 qPrintable(box.button(QDialogButtonBox::Save)->text()));
    }

    void editMenu()
    {
        QLineEdit edit;
        const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
        QStringList texts;
        for (QAction* action : menu->actions())
            if (!action->isSeparator())
                texts << action->text();
        QVERIFY2(!texts.filter(u"撤"_s).isEmpty(), qPrintable(texts.join(u", "_s)));
        QVERIFY2(texts.filter(u"Undo"_s).isEmpty(), qPrintable(texts.join(u", "_s)));
    }

    // month and day names come from the locale; the program's dates keep their own format
    void calendarNames()
    {
        QCOMPARE(QLocale().language(), QLocale::Chinese);
        QCOMPARE(QLocale().monthName(3), u"三月"_s);
        QCOMPARE(QLocale().toString(QDate(2026, 12, 12), u"yyyy-MM-dd"_s), u"2026-12-12"_s);
    }
};

QTEST_MAIN(tst_QtTexts)
#include "tst_qttexts.moc"

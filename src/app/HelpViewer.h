#pragma once

#include <QMainWindow>
#include <QString>
#include <QUrl>

class QLineEdit;
class QListWidget;
class QTextBrowser;

// One help page: its topic (the file name less ".htm"), its title and its text without the markup.
struct RHelpPage
{
    QString Topic;
    QString Title;
    QString Text;
    QString Group; // the heading the contents page lists it under; empty for the contents page
};

// The program's own help: HTML pages shipped as resources (":/help/<topic>.htm"), shown in one help
// window ("帮助") that every F1 and "帮助" reuses, with back, forward and home on its tool bar.
//
// Asked for from a modal dialog or a stay-on-top work window, the help window goes along with that
// window (above it, and not blocked by it); when that window goes away the help stays open on its own.
class THelpViewer : public QMainWindow
{
    Q_OBJECT

public:
    // Shows the topic's page, or the main page when the topic has none.
    static void ShowTopic(const QString& topic);
    // The resource path of the page that ShowTopic opens for `topic`.
    static QString PageFor(const QString& topic);
    // Shows a text file (the shipped readme and news) in the help window, as plain text.
    static void ShowDocument(const QString& path);
    // The help window, while one is open.
    static THelpViewer* Current();
    // Every page: the contents page, those its topic list ("帮助主题") links to in its order under its
    // headings, then the rest by title under "其他".
    static const QList<RHelpPage>& Pages();
    // The topics of the pages holding every word of `words` (blank-separated, letter case ignored),
    // the pages where they occur most often first; none for no words.
    static QStringList Search(const QString& words);

    QTextBrowser* Browser() const { return m_browser; }
    QUrl Source() const;
    QListWidget* ContentsList() const { return m_contents; }
    QLineEdit* SearchEdit() const { return m_search; }
    QListWidget* SearchResults() const { return m_results; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    THelpViewer();
    void open(const QString& page);
    // Parents the window to `owner` (a dialog that blocks every other window) or to nothing.
    void attachTo(QWidget* owner);

    void buildIndex();
    void showResults(const QString& words);

    QTextBrowser* m_browser = nullptr;
    QListWidget* m_contents = nullptr;
    QLineEdit* m_search = nullptr;
    QListWidget* m_results = nullptr;
};

#pragma once

#include "app/aFrm.h"
#include "reports/model/TemplateEditor.h"

#include <QHash>
#include <functional>
#include <memory>

class QAction;
class QActionGroup;
class QComboBox;
class QLabel;
class QScrollArea;
class QSpinBox;
class QTimer;
class TDesignCanvas;
class TDesignFieldList;
class TDesignProperties;
class TRep;
class TReportDocument;
class TReportPageView;

// "打印样式设计": the template of a print request laid out on its page. Beside the page, the fields
// to drag onto it, the properties of what is chosen, and a preview over the request's own data that
// follows every edit. "保存" stores the template in the row it was opened from; "打开" reads a .qrt
// file into that same template; "另存为" writes a .qrt file and leaves the row alone.
class TReportDesignerFrm : public TaFrm
{
    Q_OBJECT

public:
    explicit TReportDesignerFrm(TRep& rep, QWidget* parent = nullptr);
    ~TReportDesignerFrm() override;

    TTemplateEditor& Editor() { return m_editor; }
    TDesignCanvas* Canvas() const { return m_canvas; }
    TDesignProperties* Properties() const { return m_properties; }
    TDesignFieldList* FieldList() const { return m_fields; }
    TReportPageView* PreviewView() const { return m_previewView; }
    const TReportDocument* PreviewDocument() const { return m_preview.get(); }
    QAction* SaveAction() const { return m_save; }
    QAction* UndoAction() const { return m_undo; }
    QAction* RedoAction() const { return m_redo; }
    QAction* DeleteAction() const { return m_delete; }
    QAction* BandAction(TBandKind kind) const { return m_bandActions.value(int(kind)); }

    // (caption, filter) -> the file chosen to open, empty when cancelled. Tests answer instead of the
    // dialog; an empty function restores it.
    using TOpenHook = std::function<QString(const QString& caption, const QString& filter)>;
    static void SetOpenHook(TOpenHook hook);

    // The file commands; each answers whether it was done. A cancelled dialog is not done.
    bool OpenFile(const QString& path = QString());
    bool Save();
    bool SaveAs();
    bool PageSetup();

    int AddBand(TBandKind kind);
    // The palette: the next click on a band places an object of `kind`.
    void PlaceObject(TObjectKind kind);
    // A text showing `expression` in the chosen band (the master band when none is chosen).
    RObjectRef AddField(const QString& expression);
    void Undo();
    void Redo();
    void DeleteSelection();
    void AlignSelection(TAlignment how);
    // Starts the template from the built-in list of the request's data.
    void StartFromList();
    // Lays the preview out again now instead of after the pause that follows an edit.
    void RefreshPreview();

    // Closing with unsaved edits asks to save them; false when the operator chose to stay.
    bool MayClose();
    void reject() override;

    static QString SaveQuestionText();
    static QString GoneSaveText(const QString& title);
    static QString BuiltinSaveText(const QString& title);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildMenus(QWidget* host);
    void edited(bool changed);
    void selectionChanged();
    void updateCommands();
    void schedulePreview();
    void showPreviewPage();
    void saved();

    TRep& m_rep;
    TTemplateEditor m_editor;
    TDesignCanvas* m_canvas = nullptr;
    TDesignProperties* m_properties = nullptr;
    TDesignFieldList* m_fields = nullptr;
    QScrollArea* m_canvasArea = nullptr;
    QScrollArea* m_previewArea = nullptr;
    TReportPageView* m_previewView = nullptr;
    QSpinBox* m_previewPage = nullptr;
    QLabel* m_previewPages = nullptr;
    QComboBox* m_zoom = nullptr;
    QComboBox* m_grid = nullptr;
    QTimer* m_previewTimer = nullptr;
    std::unique_ptr<TReportDocument> m_preview;

    QAction* m_save = nullptr;
    QAction* m_undo = nullptr;
    QAction* m_redo = nullptr;
    QAction* m_delete = nullptr;
    QList<QAction*> m_alignActions;
    QActionGroup* m_palette = nullptr;
    QHash<int, QAction*> m_bandActions;
};

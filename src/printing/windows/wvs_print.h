#pragma once

#include "platform/forms/form.h"
#include "platform/print/rich_text_box.h"

#include <QMap>

#include <functional>

class QAction;
class QComboBox;
class QGroupBox;
class QPushButton;
class QToolBar;

namespace wd::print {
class PreviewControl;
}

namespace wd::printing {

// The preview window of a document: the print-preview control under a
// toolbar of 14 numbered buttons (the even ones are commands: 2 close,
// 4 print after the printer dialog, 6 print, 8 find, 10 PDF export, 12 and
// 14 spreadsheet exports), the paging buttons with the page label and the
// zoom list. The print device makes one for each document it shows.
class WVSPrint : public forms::Form {
    Q_OBJECT
public:
    static constexpr const char *FormName = "WVSPrint";
    WVSPrint();
    ~WVSPrint() override;

    print::PreviewControl *VP() const { return m_vp; }
    // The path of the document's spreadsheet side file.
    void FileNameExcel(const QString &path);
    // The side file's path and how to write it: written once the first page
    // has been painted, or before an export reads it. An empty writer drops it.
    void setSideFile(const QString &path, std::function<bool()> write);
    QString fileNameExcel() const { return m_fileNameExcel; }

    // Page label and paging buttons.
    void ActLabelPag();
    // The spreadsheet export (button 12).
    void ExportExcel();

    // A toolbar command, as its button runs it (2 to 14, even numbers).
    void ToolBarButtonClick(int number);
    QToolBar *ToolBar() const { return m_toolbar; }
    QAction *toolbarButton(int number) const { return m_buttons.value(number); }
    QGroupBox *fraButPag() const { return m_fraButPag; }
    QPushButton *cmdFirst() const { return m_first; }
    QPushButton *cmdPrev() const { return m_prev; }
    QPushButton *cmdNext() const { return m_next; }
    QPushButton *cmdLast() const { return m_last; }
    QComboBox *cmbZoom() const { return m_zoom; }
    // Kept out of sight: the device's rich-text memos load their text here to read it.
    print::RichTextBox &rtfTempTexto() { return m_rtfTempTexto; }

protected:
    void onLoad() override;
    void onActivate() override;
    void onDeactivate() override;
    void onKeyPress(int &keyAscii) override;
    void onKeyDown(int &keyCode, int shift) override;
    void onQueryUnload(bool &cancel, forms::UnloadMode mode) override;
    void onUnload(bool &cancel) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void ExportExcelClean();
    void goToPage(int page);
    void chooseZoomEntry(int entry);
    void syncZoomList();
    void printThroughDialog();
    void printDirect();
    // Writes the side file when it has not been written yet.
    void ensureSideFile();
    void layOut();

    print::PreviewControl *m_vp;
    QToolBar *m_toolbar;
    QMap<int, QAction *> m_buttons;
    QGroupBox *m_fraButPag;
    QPushButton *m_first;
    QPushButton *m_prev;
    QPushButton *m_next;
    QPushButton *m_last;
    QGroupBox *m_fraZoom;
    QComboBox *m_zoom;
    print::RichTextBox m_rtfTempTexto;
    QString m_fileNameExcel;
    std::function<bool()> m_writeSideFile;
    bool m_zoomReady = false;
    bool m_zoomSyncing = false;
};

// Opens an exported file with the desktop's program for it (tests watch
// instead); an empty opener is the desktop's.
using ExportedFileOpener = std::function<void(const QString &path)>;
void setExportedFileOpener(ExportedFileOpener opener);

// The zoom list's entry for a zoom mode of the control, and back.
int zoomEntryOfMode(int mode);
int zoomModeOfEntry(int entry);

} // namespace wd::printing

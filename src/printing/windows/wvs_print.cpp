#include "printing/windows/wvs_print.h"

#include "core/ediv/ediv.h"
#include "core/session/session_state.h"
#include "platform/forms/constants.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/prompt_service.h"
#include "platform/forms/run_time.h"
#include "platform/forms/units.h"
#include "platform/print/preview_control.h"
#include "platform/print/preview_document.h"
#include "platform/print/preview_view.h"
#include "printing/outside/printer2xls.h"
#include "printing/windows/background_window.h"
#include "printing/windows/toolbar_icons.h"
#include "printing/windows/wvs_export_pdf.h"
#include "printing/windows/wvs_find.h"
#include "ui/dialogs/msg_box.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>

namespace wd::printing {

namespace wvs_print_cpp {

constexpr int kToolbarHeightTwips = 660;
constexpr int kControlTopTwips = 720;

struct ButtonSpec {
    int number;
    const char *tooltip;
    ToolbarPicture picture;
};

constexpr ButtonSpec kButtons[] = {
    {2, "Sair (Esc.)", ToolbarPicture::Exit},
    {4, "Opções de Impressão (Ctrl + S)", ToolbarPicture::PrintOptions},
    {6, "Imprimir (Ctrl + I)", ToolbarPicture::Print},
    {8, "Procurar (Ctrl + P)", ToolbarPicture::Find},
    {10, "Exportar para PDF", ToolbarPicture::Pdf},
    {12, "Exportar para Excel", ToolbarPicture::Spreadsheet},
    {14, "Exportar para Excel - Remover cabeçalho/rodapé", ToolbarPicture::SpreadsheetClean},
};

QPushButton *pagingButton(const QString &caption, const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumWidth(b->fontMetrics().horizontalAdvance(QStringLiteral(">>")) + 16);
    return b;
}

// The conversion component, or its absence told to the user (nullptr).
std::unique_ptr<CPrinter2XLS> createConverter()
{
    try {
        return components::createObject<CPrinter2XLS>(kPrinter2XlsProgId);
    } catch (const RtError &e) {
        if (e.number() != rterr::CannotCreateObject)
            throw;
        forms::setMousePointer(forms::MousePointer::Default);
        forms::msgBox(QStringLiteral("O suporte de exportação para EXCEL não se encontra devidamente instalado!"),
                      forms::vbCritical);
        return nullptr;
    }
}

void reportConversionError(const CPrinter2XLS &converter)
{
    forms::msgBox(QStringLiteral("Ocorreu um erro ao tentar converter a listagem!") + QLatin1Char('\r')
                      + QString::number(converter.LastErrorNum()) + QStringLiteral(" - ")
                      + converter.LastErrorMessage(),
                  forms::vbCritical);
}

ExportedFileOpener &opener()
{
    static ExportedFileOpener o;
    return o;
}

void openExported(const QString &path)
{
    if (const ExportedFileOpener &open = opener())
        open(path);
    else
        gEDiv().AbreFicheiroComPrograma(path);
}

} // namespace wvs_print_cpp

void setExportedFileOpener(ExportedFileOpener opener) { wvs_print_cpp::opener() = std::move(opener); }

int zoomEntryOfMode(int mode)
{
    switch (mode) {
    case 3: return 0;
    case 2: return 1;
    case 1: return 2;
    default: return 3;
    }
}

int zoomModeOfEntry(int entry)
{
    switch (entry) {
    case 0: return 3;
    case 1: return 2;
    case 2: return 1;
    default: return 4;
    }
}

WVSPrint::WVSPrint() : Form(QString::fromLatin1(FormName))
{
    using namespace wvs_print_cpp;
    ensurePrintingComponents();
    setKeyPreview(true);
    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("ToolBar"));
    m_toolbar->setMovable(false);
    m_toolbar->setIconSize(QSize(28, 28));
    // Buttons 1 to 14: the odd ones are separators.
    for (const ButtonSpec &spec : kButtons) {
        m_toolbar->addSeparator();
        QAction *action = m_toolbar->addAction(toolbarIcon(spec.picture), QString());
        action->setObjectName(QStringLiteral("Button%1").arg(spec.number));
        action->setToolTip(QString::fromUtf8(spec.tooltip));
        const int number = spec.number;
        connect(action, &QAction::triggered, this, [this, number] { ToolBarButtonClick(number); });
        m_buttons.insert(spec.number, action);
    }
    m_toolbar->addSeparator();

    m_fraButPag = new QGroupBox(m_toolbar);
    m_fraButPag->setObjectName(QStringLiteral("fraButPag"));
    auto *paging = new QHBoxLayout(m_fraButPag);
    paging->setContentsMargins(4, 2, 4, 2);
    paging->setSpacing(2);
    m_first = pagingButton(QStringLiteral("<<"), QStringLiteral("cmdFirst"), m_fraButPag);
    m_prev = pagingButton(QStringLiteral("<"), QStringLiteral("cmdPrev"), m_fraButPag);
    m_next = pagingButton(QStringLiteral(">"), QStringLiteral("cmdNext"), m_fraButPag);
    m_last = pagingButton(QStringLiteral(">>"), QStringLiteral("cmdLast"), m_fraButPag);
    for (QPushButton *b : {m_first, m_prev, m_next, m_last})
        paging->addWidget(b);
    // Wide enough for the longest label the document can give.
    m_fraButPag->setMinimumWidth(m_fraButPag->fontMetrics().horizontalAdvance(QStringLiteral("Página 99999 de 99999")) + 16);
    m_toolbar->addWidget(m_fraButPag);

    m_fraZoom = new QGroupBox(QStringLiteral("Zoom"), m_toolbar);
    m_fraZoom->setObjectName(QStringLiteral("fraZoom"));
    auto *zoomBox = new QHBoxLayout(m_fraZoom);
    zoomBox->setContentsMargins(4, 2, 4, 2);
    m_zoom = new QComboBox(m_fraZoom);
    m_zoom->setObjectName(QStringLiteral("cmbZoom"));
    m_zoom->addItems({QStringLiteral("Página Inteira"), QStringLiteral("Duas Páginas"),
                      QStringLiteral("Red. Várias Pags."), QStringLiteral("Tamanho Real")});
    m_zoom->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    zoomBox->addWidget(m_zoom);
    m_toolbar->addWidget(m_fraZoom);

    m_vp = new print::PreviewControl(this);
    m_vp->setObjectName(QStringLiteral("VP"));

    connect(m_first, &QPushButton::clicked, this, [this] { goToPage(1); });
    connect(m_prev, &QPushButton::clicked, this, [this] { goToPage(m_vp->previewPage() - 1); });
    connect(m_next, &QPushButton::clicked, this, [this] { goToPage(m_vp->previewPage() + 1); });
    connect(m_last, &QPushButton::clicked, this, [this] { goToPage(m_vp->pageCount()); });
    connect(m_zoom, &QComboBox::currentIndexChanged, this, &WVSPrint::chooseZoomEntry);
    connect(m_vp, &print::PreviewControl::zoomChanged, this, &WVSPrint::syncZoomList);
    connect(m_vp, &print::PreviewControl::pagesChanged, this, &WVSPrint::ActLabelPag);
    connect(m_vp, &print::PreviewControl::previewPageChanged, this, &WVSPrint::ActLabelPag);
    connect(m_vp, &print::PreviewControl::documentEnd, this, &WVSPrint::ActLabelPag);
    connect(&m_vp->view(), &print::PreviewView::pagePainted, this, [this] {
        // The side file waits until the first page is on screen.
        if (m_writeSideFile)
            QTimer::singleShot(0, this, &WVSPrint::ensureSideFile);
    });

    forms::resizeTwips(*this, 9030, 6105);
    setMinimumWidth(m_toolbar->sizeHint().width());
    ActLabelPag();
}

WVSPrint::~WVSPrint() = default;

void WVSPrint::onLoad()
{
    m_vp->setZoomMode(3);
}

void WVSPrint::layOut()
{
    const int toolbarHeight = std::max(forms::twipsToPixels(wvs_print_cpp::kToolbarHeightTwips),
                                       m_toolbar->sizeHint().height());
    m_toolbar->setGeometry(0, 0, width(), toolbarHeight);
    const int top = toolbarHeight
        + forms::twipsToPixels(wvs_print_cpp::kControlTopTwips - wvs_print_cpp::kToolbarHeightTwips);
    if (height() > top)
        m_vp->setGeometry(0, top, width(), height() - top);
}

void WVSPrint::resizeEvent(QResizeEvent *event)
{
    Form::resizeEvent(event);
    layOut();
}

void WVSPrint::FileNameExcel(const QString &path) { m_fileNameExcel = path; }

void WVSPrint::setSideFile(const QString &path, std::function<bool()> write)
{
    m_fileNameExcel = path;
    m_writeSideFile = std::move(write);
}

void WVSPrint::ensureSideFile()
{
    if (!m_writeSideFile)
        return;
    const std::function<bool()> write = std::move(m_writeSideFile);
    m_writeSideFile = {};
    write();
}

void WVSPrint::ActLabelPag()
{
    const int page = m_vp->previewPage();
    const int count = m_vp->pageCount();
    m_fraButPag->setTitle(QStringLiteral("Página %1 de %2").arg(page).arg(count));
    m_first->setEnabled(page != 1);
    m_prev->setEnabled(page != 1);
    m_next->setEnabled(page != count);
    m_last->setEnabled(page != count);
}

void WVSPrint::goToPage(int page)
{
    const double factor = m_vp->zoomFactor();
    m_vp->setPreviewPage(page);
    m_vp->setZoomFactor(factor);
    ActLabelPag();
}

void WVSPrint::onActivate()
{
    m_zoomReady = false;
    m_zoom->setCurrentIndex(zoomEntryOfMode(m_vp->zoomMode()));
    m_zoomReady = true;
}

void WVSPrint::chooseZoomEntry(int entry)
{
    if (!m_zoomReady || m_zoomSyncing)
        return;
    m_vp->setZoomMode(zoomModeOfEntry(entry));
}

void WVSPrint::syncZoomList()
{
    m_zoomSyncing = true;
    m_zoom->setCurrentIndex(zoomEntryOfMode(m_vp->zoomMode()));
    m_zoomSyncing = false;
}

void WVSPrint::onDeactivate() { sendBackgroundPictureBehind(); }

void WVSPrint::onKeyPress(int &keyAscii)
{
    // Every character is the window's: none reaches its controls (a letter
    // does not move the zoom list; the arrows, which type nothing, still do).
    keyAscii = 0;
}

void WVSPrint::onKeyDown(int &keyCode, int shift)
{
    const bool ctrl = (shift & forms::vbCtrlMask) != 0;
    if (keyCode == forms::vbKeyEscape && !ctrl) {
        keyCode = 0;
        ToolBarButtonClick(2);
    } else if (ctrl && keyCode == 'S') {
        keyCode = 0;
        ToolBarButtonClick(4);
    } else if (ctrl && keyCode == 'P') {
        keyCode = 0;
        ToolBarButtonClick(8);
    } else if (ctrl && keyCode == 'I') {
        keyCode = 0;
        ToolBarButtonClick(6);
    }
}

void WVSPrint::ToolBarButtonClick(int number)
{
    switch (number) {
    case 2: unload(); break;
    case 4: printThroughDialog(); break;
    case 6: printDirect(); break;
    case 8: WVSFind::ShowProcurar(m_vp, qint16(m_vp->previewPage()), qint16(m_vp->pageCount()), QString()); break;
    case 10: forms::global<WVSExportPDF>().ShowExport(m_vp); break;
    case 12: ExportExcel(); break;
    case 14: ExportExcelClean(); break;
    default: break;
    }
}

void WVSPrint::printThroughDialog()
{
    const double factor = m_vp->zoomFactor();
    m_vp->hide();
    m_vp->printDocument(true);
    m_vp->show();
    m_vp->setZoomFactor(factor);
    forms::doEvents();
    forms::setMousePointer(forms::MousePointer::Default);
    m_vp->unsetCursor();
}

void WVSPrint::printDirect()
{
    const double factor = m_vp->zoomFactor();
    m_vp->repaint();
    m_vp->hide();
    m_vp->printDocument(false);
    m_vp->show();
    m_vp->setZoomFactor(factor);
}

void WVSPrint::ExportExcel()
{
    using namespace wvs_print_cpp;
    try {
        QFileDialog dialog(this, QStringLiteral("Indique a Localização do Ficheiro a Exportar:"));
        dialog.setObjectName(QStringLiteral("digFile"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilter(QStringLiteral("Ficheiros Excel (*.xlsx)"));
        dialog.setDefaultSuffix(QStringLiteral("xlsx"));
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        if (forms::PromptService::instance().execDialog(dialog, QStringLiteral("Indique a Localização do Ficheiro a Exportar:"))
            != QDialog::Accepted)
            return;
        const QStringList chosen = dialog.selectedFiles();
        QString fileName = chosen.isEmpty() ? QString() : chosen.first();
        if (fileName.trimmed().isEmpty())
            return;
        if (!fileName.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
            fileName += QStringLiteral(".xlsx");
        const QFileInfo target(fileName);
        if (target.isDir() || target.fileName() == QStringLiteral(".xlsx"))
            throw RtError(rterr::BadFileNameOrNumber, rterr::description(rterr::BadFileNameOrNumber));
        if (target.exists())
            QFile::remove(fileName);
        repaint();
        forms::doEvents();
        std::unique_ptr<CPrinter2XLS> converter = createConverter();
        if (!converter)
            return;
        forms::setMousePointer(forms::MousePointer::Hourglass);
        ensureSideFile();
        converter->Converte(m_fileNameExcel, fileName);
        forms::setMousePointer(forms::MousePointer::Default);
        if (converter->LastErrorNum() != 0) {
            // A failed conversion ends the export after its error box.
            reportConversionError(*converter);
            return;
        }
        converter.reset();
        forms::msgBox(QStringLiteral("Exportação Terminada!") + QLatin1Char('\r') + fileName, forms::vbInformation);
        if (frmMsgBox::Mensagem_int(QStringLiteral("Pretende abrir o ficheiro exportado?"), 1, QStringLiteral("&Sim"),
                                    QStringLiteral("&Não"), true)
            == 1)
            openExported(fileName);
    } catch (const RtError &e) {
        forms::setMousePointer(forms::MousePointer::Default);
        // A bad file name: the error is shown and the window stays.
        if (e.number() == rterr::BadFileNameOrNumber)
            forms::msgBox(QStringLiteral("Ocorreu um erro ao tentar converter a listagem!") + QLatin1Char('\r')
                              + QString::number(e.number()) + QStringLiteral(" - ") + e.description(),
                          forms::vbCritical);
    }
}

void WVSPrint::ExportExcelClean()
{
    using namespace wvs_print_cpp;
    try {
        std::unique_ptr<CPrinter2XLS> converter = createConverter();
        if (!converter)
            return;
        forms::doEvents();
        forms::doEvents();
        ensureSideFile();
        const QString path = converter->ConverteClean(m_fileNameExcel, gServidor(),
                                                      QStringLiteral("Pravenor") + gCodigoEmpresa(), gTipoAutenticacao(),
                                                      gLoginSQL(), gPasswordSQL(), m_vp->document().docName(),
                                                      gUtilizador());
        forms::setMousePointer(forms::MousePointer::Default);
        if (converter->LastErrorNum() != 0)
            reportConversionError(*converter);
        converter.reset();
        if (path.trimmed().isEmpty() || !QFileInfo::exists(path))
            return;
        if (gEDiv().Alert(QStringLiteral("Pretende abrir o ficheiro exportado?"),
                          {Variant(QStringLiteral("Não")), Variant(QStringLiteral("Sim"))})
            == 2)
            openExported(path);
    } catch (const RtError &) {
        forms::setMousePointer(forms::MousePointer::Default);
    }
}

void WVSPrint::onQueryUnload(bool &cancel, forms::UnloadMode mode)
{
    Q_UNUSED(cancel)
    Q_UNUSED(mode)
    if (forms::Form *find = forms::FormRegistry::instance().find(QString::fromLatin1(WVSFind::FormName)))
        find->unload();
}

void WVSPrint::onUnload(bool &cancel)
{
    Q_UNUSED(cancel)
    m_writeSideFile = {};
    m_vp->releaseDocument();
}

} // namespace wd::printing

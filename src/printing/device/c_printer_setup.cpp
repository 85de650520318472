/*
 * Binds the printing device to a preview document, handles that document's events and lets go of
 * it again. init takes either a window of its own or a control handed in, connects the events,
 * sets margins and paper and starts the document; without a bound control doc() throws. At a page
 * break, onNewLine saves the font and closes the page at the jump line, then onPageStart lets the
 * caller draw its heading and puts the body's state back. Callers work in millimetres while the
 * document and most of the device's fields hold twips. Printed cells are also recorded for a side
 * file, which init starts afresh.
 */
#include "printing/device/c_printer.h"

#include "platform/forms/constants.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/prompt_service.h"
#include "platform/forms/run_time.h"
#include "platform/print/preview_control.h"
#include "platform/print/paper_sizes.h"
#include "platform/print/preview_document.h"
#include "platform/print/printer_catalogue.h"
#include "platform/print/twips.h"
#include "platform/runtime/rt_error.h"
#include "printing/device/step_errors.h"
#include "platform/runtime/format.h"
#include "printing/device/side_file.h"
#include "printing/windows/wvs_print.h"

#include <QTime>

namespace wd::printing {

namespace c_printer_setup_cpp {

// A preview window the device lets go of without unloading it: it stays
// until it is closed (hidden ones go at once).
void letGo(std::unique_ptr<WVSPrint> window)
{
    if (!window)
        return;
    // Ownership is given up first, because Qt deletes the window from here on and the unique_ptr
    // must not delete it as well.
    WVSPrint *w = window.release();
    if (w->isVisible())
        w->setAttribute(Qt::WA_DeleteOnClose);
    else
        w->deleteLater();
}

// Clears a flag when the scope ends, however it ends.
struct FlagGuard {
    // The flag ends as false whatever it was before, so two guards on one flag must not be nested.
    explicit FlagGuard(bool &flag) : m_flag(flag) { m_flag = true; }
    ~FlagGuard() { m_flag = false; }
    bool &m_flag;
};

} // namespace c_printer_setup_cpp

// One empty picture slot, the state LimpaTudo also goes back to.
cPrinter::cPrinter() : mPictures(1) {}

cPrinter::~cPrinter()
{
    mPictures.assign(1, std::nullopt);
    mXmlExport.reset();
    if (mfrmPreview) {
        // The events are cut off before the window is unloaded, so unloading cannot call handlers
        // of a device that is being destroyed.
        if (mvPrinter)
            QObject::disconnect(&mvPrinter->document(), nullptr, this, nullptr);
        // An exception leaving a destructor would end the program, so errors while unloading are
        // dropped here.
        ignoringErrors([this] { mfrmPreview->unload(); });
        mfrmPreview.release()->deleteLater();
    }
}

// Throws instead of returning null, so methods that use the reference need no check, but they must
// expect an RtError before init and after LimpaTudo.
print::PreviewDocument &cPrinter::doc() const
{
    if (!mvPrinter)
        throw RtError(rterr::ObjectVariableNotSet, rterr::description(rterr::ObjectVariableNotSet));
    return mvPrinter->document();
}

// --- units and geometry ---

float cPrinter::ConvertmmTW(double mmToConv) const { return float(print::mmToTwips(mmToConv)); }
float cPrinter::ConvertTWmm(double TwToConv) const { return float(print::twipsToMm(TwToConv)); }

// Positions come back in whole millimetres; code that needs fractions converts currentX and
// currentY itself.
qint32 cPrinter::CurX() const { return qint32(rt::roundHalfEven(ConvertTWmm(doc().currentX()))); }
qint32 cPrinter::CurY() const { return qint32(rt::roundHalfEven(ConvertTWmm(doc().currentY()))); }

// Width between the side margins in whole millimetres: 210 mm paper with margins of 10 and 15
// gives 185. It follows the margins as they are now, so it changes when they do.
qint32 cPrinter::mX() const
{
    const print::PreviewDocument &d = doc();
    return qint32(rt::roundHalfEven(ConvertTWmm(d.paperWidth() - (d.marginRight() + d.marginLeft()))));
}

// Header and footer margins are taken off as well: 297 mm paper with 10 at the top, 15 at the
// bottom and 5 each for header and footer gives 262.
qint32 cPrinter::mY() const
{
    const print::PreviewDocument &d = doc();
    return qint32(rt::roundHalfEven(
        ConvertTWmm(d.paperHeight() - (d.marginBottom() + d.marginTop() + d.marginFooter() + d.marginHeader()))));
}

// A margin that is not given stays as it is; 0 is a real value and sets the margin to nothing.
qint32 cPrinter::SetMargens(std::optional<double> t, std::optional<double> L, std::optional<double> b,
                            std::optional<double> r, std::optional<double> h, std::optional<double> f)
{
    print::PreviewDocument &d = doc();
    if (t)
        d.setMarginTop(ConvertmmTW(*t));
    if (L)
        d.setMarginLeft(ConvertmmTW(*L));
    if (b)
        d.setMarginBottom(ConvertmmTW(*b));
    if (r)
        d.setMarginRight(ConvertmmTW(*r));
    if (h)
        d.setMarginHeader(ConvertmmTW(*h));
    if (f)
        d.setMarginFooter(ConvertmmTW(*f));
    return 0;
}

qint32 cPrinter::GetMargens(float *t, float *L, float *b, float *r, float *h, float *f) const
{
    // With nothing asked for, the method leaves before doc(), so it does not throw even when no
    // control is bound.
    if (!t && !L && !b && !r && !h && !f)
        return 0;
    const print::PreviewDocument &d = doc();
    if (t)
        *t = ConvertTWmm(d.marginTop());
    if (L)
        *L = ConvertTWmm(d.marginLeft());
    if (b)
        *b = ConvertTWmm(d.marginBottom());
    if (r)
        *r = ConvertTWmm(d.marginRight());
    if (h)
        *h = ConvertTWmm(d.marginHeader());
    if (f)
        *f = ConvertTWmm(d.marginFooter());
    return 0;
}

qint32 cPrinter::SetPageSize(std::optional<double> height, std::optional<double> Width)
{
    print::PreviewDocument &d = doc();
    // The paper is switched to the user's size first and the measures follow. One that is not
    // given stays as the document has it.
    d.setPaperSize(print::kUserPaperCode);
    if (height)
        d.setPaperHeight(ConvertmmTW(*height));
    if (Width)
        d.setPaperWidth(ConvertmmTW(*Width));
    return 0;
}

qint32 cPrinter::GetPageSize(float *height, float *Width) const
{
    if (height)
        *height = ConvertTWmm(doc().paperHeight());
    if (Width)
        *Width = ConvertTWmm(doc().paperWidth());
    return 0;
}

qint32 cPrinter::PNP()
{
    doc().newPage();
    return 0;
}

// --- properties ---

float cPrinter::JumpLine() const { return mvarJumpLine ? ConvertTWmm(*mvarJumpLine) : 0.0f; }
// Kept in twips and optional. The getter returns 0 for an unset line, while onNewLine and
// Regista_Celula_XML tell unset from 0.
void cPrinter::JumpLine(double mm) { mvarJumpLine = double(ConvertmmTW(mm)); }
float cPrinter::InicialLine() const { return mvarInicialLine ? ConvertTWmm(*mvarInicialLine) : 0.0f; }
void cPrinter::InicialLine(double mm) { mvarInicialLine = double(ConvertmmTW(mm)); }

// --- set-up ---

qint32 cPrinter::init(print::PreviewControl *VPrinter, const QString &Nome, qint16 MODAL, QString &PrtScreen,
                      std::optional<int> POri, std::optional<int> PPaper, bool PhisicalPage,
                      std::optional<double> PageHeight, std::optional<double> PageWidth)
{
    try {
        // init may run again on the same device. The old document's events are cut first, so the
        // window let go below can close later without calling back here.
        if (mvPrinter)
            QObject::disconnect(&mvPrinter->document(), nullptr, this, nullptr);
        c_printer_setup_cpp::letGo(std::move(mfrmPreview));
        mblnRTFActive = false;
        mblnExportQEM = false;
        const QString currentPrinter = print::printerCatalogue().defaultPrinter();
        Q_UNUSED(currentPrinter)
        Inicia_XML_Excel();
        // PrtScreen belongs to the caller, who sees the "S" filled in for a blank value.
        if (PrtScreen.trimmed().isEmpty())
            PrtScreen = QStringLiteral("S");
        if (!VPrinter) {
            mfrmPreview = std::make_unique<WVSPrint>();
            mfrmPreview->setCaption(Nome);
            mfrmPreview->load();
            mvPrinter = mfrmPreview->VP();
            mblnOwnPreview = true;
        } else {
            mvPrinter = VPrinter;
            mblnOwnPreview = false;
        }
        print::PreviewDocument &d = doc();
        // Connected before startDoc, so that the start of the first page already reaches
        // onPageStart.
        connect(&d, &print::PreviewDocument::newLine, this, &cPrinter::onNewLine);
        connect(&d, &print::PreviewDocument::pageStart, this, &cPrinter::onPageStart);
        connect(&d, &print::PreviewDocument::pageEnd, this, &cPrinter::onPageEnd);
        connect(&d, &print::PreviewDocument::documentEnd, this, &cPrinter::onDocumentEnd);
        mstrNome = Nome;
        d.setDeviceName(mstrDeviceName);
        d.setKeepDocument(true);
        d.setDocName(Nome);
        // Only "S" exactly means the screen; any other text that is not blank goes to the printer.
        mblnToScreen = PrtScreen == QLatin1String("S");
        if (!mblnToScreen)
            d.setPrinterOutput(false);
        SetMargens(6.5, 6.5, 0, 7, 0, 0);
        mintModal = MODAL;
        d.setPhysicalPage(PhisicalPage);
        d.setSetting1(2);
        d.setSetting2(0);
        if (PPaper)
            d.setPaperSize(*PPaper);
        // A page size overrides PPaper and needs both measures. With one missing, the error names
        // the other: a height alone reports the missing "largura", and the handler below shows it
        // and returns -1.
        if (PageHeight || PageWidth) {
            d.setPaperSize(print::kUserPaperCode);
            if (!PageHeight || !PageWidth)
                throw RtError(449, QStringLiteral("Falta a %1 do papel.").arg(PageHeight ? QStringLiteral("largura")
                                                                                         : QStringLiteral("altura")));
            d.setPaperHeight(ConvertmmTW(*PageHeight));
            d.setPaperWidth(ConvertmmTW(*PageWidth));
        }
        if (POri)
            d.setOrientation(*POri);
        // Taken after the margins are set and before startDoc, because onPageStart and onPageEnd
        // return to it on each page.
        mlngMarginLeft = qint32(rt::roundHalfEven(d.marginLeft()));
        // Without a jump line the body may run to the paper's edge. The height is read once paper
        // and orientation are settled, and a line set before init is kept.
        if (!mvarJumpLine)
            mvarJumpLine = d.paperHeight();
        d.startDoc();
        print::FontSpec font;
        font.name = QStringLiteral("Times New Roman");
        font.size = 8;
        d.setFont(font);
        return 0;
    } catch (const RtError &e) {
        forms::msgBox(QStringLiteral("Impressão de Documentos.") + QLatin1Char('\r') + e.description(),
                      forms::vbCritical);
        return -1;
    }
}

void cPrinter::LimpaTudo()
{
    // Events are cut before the window goes. Afterwards doc() throws until init binds a control
    // again.
    if (mvPrinter)
        QObject::disconnect(&mvPrinter->document(), nullptr, this, nullptr);
    c_printer_setup_cpp::letGo(std::move(mfrmPreview));
    mvPrinter = nullptr;
    mPictures.assign(1, std::nullopt);
}

void cPrinter::unloadOwnPreview()
{
    // The window is unloaded but still owned, unlike in LimpaTudo, which gives it up.
    if (mfrmPreview)
        mfrmPreview->unload();
}

// --- the control's notifications ---

void cPrinter::onNewLine()
{
    print::PreviewDocument &d = doc();
    // Text drawn by a PageEnd handler usually lies below the jump line. It must not count as body
    // text, or the foot's font would be saved as the body's.
    if (!mvarJumpLine || d.currentY() <= *mvarJumpLine || mblnInPageEnd)
        return;
    const print::FontSpec &font = d.font();
    mstrSavedFontName = font.name;
    mvarSavedFontSize = font.size;
    mblnSavedBold = font.bold;
    mblnSavedItalic = font.italic;
    mblnSavedUnderline = font.underline;
    // Raising the bottom margin to the jump line makes the page count as full: 297 mm paper with
    // the line at 270 gets a margin of 27 mm.
    d.setMarginBottom(d.paperHeight() - *mvarJumpLine);
}

void cPrinter::onPageStart(int page)
{
    print::PreviewDocument &d = doc();
    // The order matters: the heading is drawn by PageBegin at the device's own left margin, and
    // only then are font, margins and position set for the body, since the handler may have
    // changed them all.
    d.setMarginLeft(mlngMarginLeft);
    qint32 number = page;
    Q_EMIT PageBegin(number);
    // The name is blank until onNewLine has saved a font; until then the font stays as the handler
    // left it.
    if (!mstrSavedFontName.trimmed().isEmpty()) {
        d.setFontName(mstrSavedFontName);
        d.setFontSize(mvarSavedFontSize.value_or(8.0));
        d.setFontBold(mblnSavedBold);
        d.setFontItalic(mblnSavedItalic);
        d.setFontUnderline(mblnSavedUnderline);
    }
    // Where the body continues; the top of the body when InicialLine was
    // never set (not the paper's edge).
    const double bodyTop = mvarInicialLine.value_or(d.marginTop() + d.marginHeader());
    // A plain memo that runs over the page goes on at its own left margin instead of the page's.
    if (mblnMemoParagraph) {
        d.setMarginLeft(mlngMemoMarginLeft);
        d.setCurrentY(bodyTop);
        d.setCurrentX(mlngMemoMarginLeft);
    }
    // Comes after the plain-memo step and the saved font, so during a rich-text memo its own
    // margins, position and font win.
    if (mblnRTFActive) {
        d.setMarginLeft(mRTFMarginLeft);
        d.setMarginRight(mRTFMarginRight);
        d.setMarginTop(mRTFMarginTop);
        d.setMarginBottom(mRTFMarginBottom);
        if (mvarRTFRunColor)
            d.setTextColor(*mvarRTFRunColor);
        // Worked out again instead of taken from bodyTop, because the top margin is now that of
        // the rectangle.
        d.setCurrentY(mvarInicialLine.value_or(d.marginTop() + d.marginHeader()));
        d.setCurrentX(mRTFMarginLeft);
        if (mvarRTFLineSpacing)
            d.setLineSpacing(*mvarRTFLineSpacing);
        if (!mstrRTFFontName.trimmed().isEmpty()) {
            PFont(mstrRTFFontName, double(mintRTFFontSize), mblnRTFBold, mblnRTFItalic, mblnRTFUnderline);
            d.setFontStrikethru(mblnRTFStrikethru);
        }
    }
}

void cPrinter::onPageEnd(int page)
{
    // Tells onNewLine to ignore the lines of the foot; the guard clears the flag even when a
    // handler throws.
    c_printer_setup_cpp::FlagGuard inPageEnd(mblnInPageEnd);
    print::PreviewDocument &d = doc();
    // The foot is drawn in the colour from before the memo. onPageStart brings the run's colour
    // back after the heading.
    if (mblnRTFActive && mvarRTFSavedColor)
        d.setTextColor(*mvarRTFSavedColor);
    d.setMarginLeft(mlngMarginLeft);
    qint32 number = page;
    Q_EMIT PageEnd(number);
    if (mblnMemoParagraph) {
        d.setMarginLeft(mlngMemoMarginLeft);
        d.setCurrentX(mlngMemoMarginLeft);
    }
}

void cPrinter::onDocumentEnd()
{
    // The same condition as in Wait, so the progress window is closed just where Wait could have
    // opened it.
    if (!doc().keepDocument() || !mblnOwnPreview)
        return;
    Abort();
    forms::doEvents();
}

// --- the side file ---

void cPrinter::Inicia_XML_Excel()
{
    mstrFilenameExportExcel = sideFilePath(QTime::currentTime());
    mXmlExport = std::make_unique<SideFile>(mstrFilenameExportExcel);
}

void cPrinter::Regista_Celula_XML(const Variant &value, float PosX, float PosY, qint32 PNu, const QString &FontName,
                                  qint16 FontSize, bool FontUnderline, bool FontBold, bool FontItalic, qint32 Tp,
                                  qint32 Alignment, float X2, float Y2)
{
    // Show drops the record when it finishes with a document, so cells printed after that are
    // passed over.
    if (!mXmlExport)
        return;
    SideFileCellStyle style;
    style.fontName = FontName;
    style.page = PNu;
    style.kind = Tp;
    style.alignment = Alignment;
    style.initialLine = mvarInicialLine ? ConvertTWmm(*mvarInicialLine) : 0.0f;
    // init sets an unset jump line to the paper height itself, so an exact comparison finds that
    // default. It is recorded as 0, like a line that was never set.
    const bool atPaperEdge = mvPrinter && mvarJumpLine && *mvarJumpLine == mvPrinter->document().paperHeight();
    style.jumpLine = (!mvarJumpLine || atPaperEdge) ? 0.0f : ConvertTWmm(*mvarJumpLine);
    style.fontSize = FontSize;
    style.underline = FontUnderline;
    style.bold = FontBold;
    style.italic = FontItalic;
    mXmlExport->record(value, PosX, PosY, X2, Y2, style);
}

void cPrinter::recordCell(const Variant &value, float posX, float posY, qint32 tp, qint32 alignment, float x2,
                          float y2)
{
    // Page and font are read from the document at this moment, so a cell must be recorded while
    // its own font is still set.
    const print::PreviewDocument &d = doc();
    const print::FontSpec &font = d.font();
    Regista_Celula_XML(value, posX, posY, d.currentPage(), font.name, qint16(rt::roundHalfEven(font.size)),
                       font.underline, font.bold, font.italic, tp, alignment, x2, y2);
}

bool cPrinter::Grava_XML_Excel() { return mXmlExport && mXmlExport->save(); }

// --- exchange context ---

void cPrinter::ListagemToQEM(const QString &strTipoTransac, const QString &strCodigoEntidade,
                             const QString &strTipoDocumento, const QString &strNumDocumento,
                             const QString &strGDataDocumento, const QString &strTexto, const QString &strCliFor,
                             bool blnModuloVendedores, QWidget *LVW_Lista, const QString &strCodigoEntidade_QEM,
                             bool blnMostaFormExporta)
{
    // Nothing is sent here: the values are kept, and the flag makes Show choose the exchange
    // before any other way out. init clears the flag, so this call belongs between init and Show.
    mblnExportQEM = true;
    mstrTipoTransac = strTipoTransac;
    mstrCodigoEntidade = strCodigoEntidade;
    mstrTipoDocumento = strTipoDocumento;
    mstrNumDocumento = strNumDocumento;
    mstrGDataDocumento = strGDataDocumento;
    mstrTexto = strTexto;
    mstrCliFor = strCliFor;
    mblnModuloVendedores = blnModuloVendedores;
    mLVW_Lista = LVW_Lista;
    mstrCodigoEntidade_QEM = strCodigoEntidade_QEM;
    mblnMostraFormExporta = blnMostaFormExporta;
}

} // namespace wd::printing

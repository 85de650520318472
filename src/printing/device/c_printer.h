#pragma once

#include "platform/print/line_spacing.h"
#include "platform/print/preview_control.h"
#include "platform/runtime/currency.h"
#include "platform/runtime/variant.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace wd::print {
class PreviewDocument;
}

namespace wd::printing {

class SideFile;
class WVSPrint;

// The print device of every listing, layout document and report: one per
// print run. It lays out texts, lines, boxes, circles and pictures at
// positions in millimetres (56.7 twips each) from the printable origin on a
// print-preview control, records every text and line in the spreadsheet
// side file, and at Show delivers the document to the exchange, mail, a PDF
// file, its own preview window or the printer.
//
// Calling order: create, optionally set PrintPageNumbers and its place,
// init (stop on a negative result and call Abort), PFont / SetMargens /
// JumpLine, draw the rows calling Wait once per row (PNP when a row passes
// JumpLine), then Show.
class cPrinter : public QObject {
    Q_OBJECT
public:
    cPrinter();
    ~cPrinter() override;
    cPrinter(const cPrinter &) = delete;
    cPrinter &operator=(const cPrinter &) = delete;

    // --- public members, in the order of their slots ---
    // Prefix, X and Y (mm) of the page counter at a place of the caller's;
    // both positions 0 mean the default place.
    void PrintPageNumbers_Caption(const QString &caption) { mstrPageNumbersCaption = caption; }
    QString PrintPageNumbers_Caption() const { return mstrPageNumbersCaption; }
    void PrintPageNumbers_PosX(float mm) { mPageNumbersPosX = mm; }
    float PrintPageNumbers_PosX() const { return mPageNumbersPosX; }
    void PrintPageNumbers_PosY(float mm) { mPageNumbersPosY = mm; }
    float PrintPageNumbers_PosY() const { return mPageNumbersPosY; }
    // The control, for callers that need it directly.
    print::PreviewControl *VSPrinter() const { return mvPrinter; }
    // The last usable Y of a page, mm (kept in twips; 0 while never set).
    float JumpLine() const;
    void JumpLine(double mm);
    // The Y where the body continues on a page the control opened by
    // itself inside a memo, mm (0 while never set).
    float InicialLine() const;
    void InicialLine(double mm);
    // Print "Página: n / total" on every page at Show (true from creation).
    void PrintPageNumbers(bool on) { mblnPrintPageNumbers = on; }
    bool PrintPageNumbers() const { return mblnPrintPageNumbers; }
    // Prepares the device: 0 when ready, -1 after its error box. Without a
    // control it makes its own preview window captioned Nome. PrtScreen "S"
    // (a blank one is written back as "S") is the screen, anything else the
    // printer. PageHeight and PageWidth (mm) come together or not at all.
    qint32 init(print::PreviewControl *VPrinter, const QString &Nome, qint16 MODAL, QString &PrtScreen,
                std::optional<int> POri = {}, std::optional<int> PPaper = {}, bool PhisicalPage = false,
                std::optional<double> PageHeight = {}, std::optional<double> PageWidth = {});
    // Ends and delivers the document (always 0): page counters, then the
    // first of exchange, mail, PDF file, own preview, printer. The ten
    // lists ("<@>" between items) place a layout's own page counters.
    qint32 Show(bool Maximize, qint32 ZoomMode, bool EndDoc, QString &strNomeFicheiro,
                const QString &strEmailDestino, const QString &strAssunto, const QString &strCorpoMensagem,
                bool SoEmail, bool ConfDoc_PrintPageCount, const QString &ConfDoc_TotPag_X = {},
                const QString &ConfDoc_TotPag_Y = {}, const QString &ConfDoc_TotPag_Comp = {},
                const QString &ConfDoc_TotPagAlign = {}, const QString &ConfDoc_TotPagFontName = {},
                const QString &ConfDoc_TotPagFontSize = {}, const QString &ConfDoc_TotPag_Bold = {},
                const QString &ConfDoc_TotPag_Italic = {}, const QString &ConfDoc_TotPag_Underline = {},
                const QString &ConfDoc_TotPag_Color = {});
    qint32 Show(bool Maximize, qint32 ZoomMode, bool EndDoc, const QString &strNomeFicheiro = {},
                const QString &strEmailDestino = {}, const QString &strAssunto = {},
                const QString &strCorpoMensagem = {}, bool SoEmail = false, bool ConfDoc_PrintPageCount = false);
    // A text right-aligned with its right edge 1 mm left of Coluna and its
    // bottom at Linha; cut with "..." to Wid when given.
    void r(const Variant &strToPrint, double Linha, double Coluna, std::optional<double> Wid = {},
           std::optional<double> height = {}, bool Fil = false);
    // A text centred between Coluna (0 when omitted) and Coluna2 (the
    // printable width when omitted), cut with "..." to that width.
    void c(const Variant &strToPrint, double Linha, std::optional<double> Coluna = {},
           std::optional<double> Coluna2 = {}, std::optional<double> height = {}, bool Fil = false);
    float ConvertmmTW(double mmToConv) const;
    float ConvertTWmm(double TwToConv) const;
    qint32 PNP();
    // Closes the progress window when it is open; 0.
    qint32 Abort();
    // Progress of the run; false once the user cancelled in the progress window.
    bool Wait();
    qint32 CurX() const;
    qint32 CurY() const;
    // Usable page width and height, whole mm.
    qint32 mX() const;
    qint32 mY() const;
    void PColor(qint32 Color);
    // Brush and pen of the drawings that follow (the control's codes; width mm).
    void PFill(qint32 BrushStyle, qint32 PenStyle, qint32 BrushColor, qint32 PenColor, double PenWidth_mm);
    // The current font; an omitted part stays; size 0 is 8.
    void PFont(const std::optional<QString> &Name = {}, std::optional<double> Size = {},
               std::optional<bool> Bold = {}, std::optional<bool> Italic = {}, std::optional<bool> Underline = {});
    // A rectangle from its top-left corner; Exp the line width in tenths of
    // a mm; Ang1 and Ang2 the control's corner rounding, passed unchanged.
    Variant pBox(double Y, double X, double Comprimento, double Altura, double Exp, std::optional<double> Ang1 = {},
                 std::optional<double> Ang2 = {});
    void pLine(double Y1, double x1, double Y2, double x2, double Exp = 0);
    // Adds a picture to the picture list; its index (the first is 1).
    qint16 PNewImg(const QImage &stdPicture);
    // Draws picture NImg (0: the last added, written back) at its top-left corner.
    void PDrawImg(qint16 &NImg, double Y, double X, std::optional<double> Width = {},
                  std::optional<double> height = {}, qint32 Align = 0, std::optional<bool> Shade = {});
    qint32 SetMargens(std::optional<double> t = {}, std::optional<double> L = {}, std::optional<double> b = {},
                      std::optional<double> r = {}, std::optional<double> h = {}, std::optional<double> f = {});
    qint32 GetMargens(float *t = nullptr, float *L = nullptr, float *b = nullptr, float *r = nullptr,
                      float *h = nullptr, float *f = nullptr) const;
    qint32 SetPageSize(std::optional<double> height = {}, std::optional<double> Width = {});
    qint32 GetPageSize(float *height = nullptr, float *Width = nullptr) const;
    void pCircle(double Y, double X, double Raio, double Exp);
    float WidthOfString(const QString &strToSee) const;
    float HeightOfString(const QString &strToSee) const;
    // The part of the memo that fits a box of HoleWidth x HoleHeight mm; the
    // rest goes to RestoDaString.
    QString FitMemoToHole(const QString &strMemo, qint16 HoleHeight, qint16 HoleWidth, QString &RestoDaString,
                          bool PoeTresPontinhosNoFim, bool blnNaoSeparaPalavras, float LineDistance);
    // A check box, framed when PrintOutLine, with an X when Value is True (-1).
    void PrintCheckBox(const Variant &Value, float Y, float X, float BoxHeight, float BoxWidth, bool PrintOutLine,
                       qint16 GrossRisco, qint16 GrossCaixa, float Folga);
    // One character per hole along the line sngLinha (the characters'
    // bottom): from the hole whose right edge is sngCol leftwards (Sentido
    // "R") or from the one whose left edge it is rightwards ("L"); holes
    // WidthBuracos wide, DistChar apart. Sentido is written back in upper case.
    void PrintStringNosBuracos(const QString &strToPrint, float sngLinha, float sngCol, float DistChar,
                               float WidthBuracos, QString &Sentido, bool TiraSeparadores);
    // An amount in groups of NumDigGrupo holes (DistChar each) from sngCol
    // leftwards, DistGrupos between the groups' right edges (DistGruposDec
    // left of a decimal group of NumDecimais); a zero left out when
    // FiltraZeros, a negative one between parentheses when ParentesisNeg.
    void PrintGruposNosBuracos(const QString &strToPrint, qint16 NumDigGrupo, float sngLinha, float sngCol,
                               float DistChar, float DistGrupos, bool TiraSeparadores, qint16 NumDecimais,
                               float DistGruposDec, bool FiltraZeros, bool ParentesisNeg);
    // A memo. With a height, in the box from Y to Y + height below the top
    // margin, cut with "..." (the layouts' fields). Without, one paragraph
    // from Y (from the paper's top) at X, Width wide (to the right margin
    // when omitted), continued on new pages at InicialLine. Records one cell
    // of the whole text; the current Y afterwards in whole mm, below the top
    // margin when DevolvePosYCerta, else from the paper's top.
    qint32 m(const Variant &StringToPrint, double Y, double X, std::optional<double> height = {},
             std::optional<double> Width = {}, qint32 Align = 0, bool Fil = false,
             std::optional<double> LineDistance = {}, bool SetIndentFirstToZero = false,
             bool DevolvePosYCerta = false);
    // A text left-aligned with its left edge at Coluna and its bottom at
    // Linha; with Wid it is cut to it ("..." when Pontinhos), with Wid and
    // height fitted into the box and cut with "...".
    void L(const Variant &strToPrint, double Linha, double Coluna, std::optional<double> Wid = {},
           std::optional<double> height = {}, bool Fil = false, bool Pontinhos = true,
           std::optional<int> AlignForMemo = {});
    // Drops the own preview window (without unloading it), the control and the pictures.
    void LimpaTudo();
    void DeviceName(const QString &name) { mstrDeviceName = name; }
    QString DeviceName() const { return mstrDeviceName; }
    // A rich text in the rectangle from PosX, PosY (mm from the paper's
    // corner), MaxWidth by MaxHeight (0: to the usable width, the usable
    // height), piece by piece in each run's format, continued on new pages
    // at InicialLine. The current Y afterwards, mm from the paper's top.
    float PrintMemoRTF(const QString &TextRTF, float PosY, float PosX, float MaxWidth, float MaxHeight,
                       std::optional<double> LineDistance = {});
    // Keeps the document's inter-company exchange context; Show then takes
    // the exchange route.
    void ListagemToQEM(const QString &strTipoTransac, const QString &strCodigoEntidade,
                       const QString &strTipoDocumento, const QString &strNumDocumento,
                       const QString &strGDataDocumento, const QString &strTexto, const QString &strCliFor,
                       bool blnModuloVendedores, QWidget *LVW_Lista, const QString &strCodigoEntidade_QEM,
                       bool blnMostaFormExporta);
    QString GetFilenameExportExcel() const { return mstrFilenameExportExcel; }
    // The part of the text that fits MaxWidth mm on one line; the rest goes
    // to resto (by words when SeparaPalavas; justified when Justifica).
    QString FitStringToComp(const QString &LineToPrint, float MaxWidth, QString &resto, bool SeparaPalavas,
                            bool Justifica);
    // Prints the first line of the memo that fits MaxWidth mm (0: the usable
    // width, written back) at PosX, PosY below the margins, and returns the
    // rest. Lone CR and LF are dropped from Memo first.
    QString PrintUmaLinhaMemo(QString &Memo, double PosX, double PosY, double &MaxWidth, qint32 Alignement);
    void clearPics();

    // --- what the memo members use ---
    // A memo paragraph is being printed with its own left margin (twips):
    // each page the control opens meanwhile puts that margin back and goes
    // on at InicialLine (the top of the body while it was never set).
    void beginMemoParagraph(qint32 marginLeftTwips)
    {
        mlngMemoMarginLeft = marginLeftTwips;
        mblnMemoParagraph = true;
    }
    void endMemoParagraph() { mblnMemoParagraph = false; }

    // --- what the rest of the engine reads ---
    bool ownsPreview() const { return mblnOwnPreview; }
    WVSPrint *previewWindow() const { return mfrmPreview.get(); }
    bool exchangeRequested() const { return mblnExportQEM; }
    QString documentName() const { return mstrNome; }
    // The spreadsheet side file being recorded (nullptr after Show).
    const SideFile *sideFile() const { return mXmlExport.get(); }

Q_SIGNALS:
    // Raised at the start and at the end of every page with its number.
    void PageBegin(qint32 &PageNumber);
    void PageEnd(qint32 &PageNumber);

private:
    // The control's notifications.
    void onDocumentEnd();
    void onPageEnd(int page);
    void onNewLine();
    void onPageStart(int page);

    print::PreviewDocument &doc() const;
    QString CutStringToWidth(const QString &text, double widthTwips, bool Pontinhos) const;
    QString CurToStrDot(Currency value) const;
    void Inicia_XML_Excel();
    void Regista_Celula_XML(const Variant &value, float PosX, float PosY, qint32 PNu, const QString &FontName,
                            qint16 FontSize, bool FontUnderline, bool FontBold, bool FontItalic, qint32 Tp,
                            qint32 Alignment, float X2, float Y2);
    void recordCell(const Variant &value, float posX, float posY, qint32 tp, qint32 alignment, float x2 = 0,
                    float y2 = 0);
    bool Grava_XML_Excel();
    void Gera_PDF_Temporario(const QString &documentName);
    void Envia_PDF_Email(QString &recipients, QString &documentName);
    QString JustifyLine(const QString &line, double widthTwips) const;
    void stampPageNumbers();
    void stampLayoutCounters(const QString &xs, const QString &ys, const QString &widths, const QString &aligns,
                             const QString &fontNames, const QString &fontSizes, const QString &bolds,
                             const QString &italics, const QString &underlines, const QString &colors);
    void unloadOwnPreview();

    // --- fields, in declaration order ---
    std::unique_ptr<SideFile> mXmlExport;
    bool mblnExportQEM = false;
    QString mstrTipoTransac, mstrCodigoEntidade, mstrTipoDocumento, mstrNumDocumento, mstrGDataDocumento,
        mstrTexto, mstrCliFor;
    bool mblnModuloVendedores = false;
    QPointer<QWidget> mLVW_Lista;
    QString mstrCodigoEntidade_QEM;
    bool mblnMostraFormExporta = false;
    std::optional<print::LineSpacing> mvarRTFLineSpacing;
    std::optional<double> mvarInicialLine; // twips
    bool mblnRTFActive = false;
    std::optional<qint32> mvarRTFSavedColor;
    std::optional<qint32> mvarRTFRunColor;
    float mRTFMarginLeft = 0, mRTFMarginRight = 0, mRTFMarginTop = 0, mRTFMarginBottom = 0;
    QString mstrRTFFontName;
    qint16 mintRTFFontSize = 0;
    bool mblnRTFBold = false, mblnRTFItalic = false, mblnRTFUnderline = false, mblnRTFStrikethru = false;
    QString mstrFilenameExportExcel;
    QString mstrDeviceName;
    std::vector<std::optional<QImage>> mPictures;
    QString mstrNome;
    bool mblnOwnPreview = false;
    // What Wait last told the progress window, and for which page: it is
    // called for every line.
    int mintPaginaAviso = 0;
    QString mstrAvisoPagina;
    qint16 mintModal = 0;
    qint32 mlngMarginLeft = 0;
    qint32 mlngMemoMarginLeft = 0;
    bool mblnMemoParagraph = false;
    bool mblnMemoPrinting = false;
    std::optional<double> mvarJumpLine; // twips
    bool mblnInPageEnd = false;
    QString mstrSavedFontName;
    std::optional<double> mvarSavedFontSize;
    bool mblnSavedBold = false, mblnSavedItalic = false, mblnSavedUnderline = false;
    std::unique_ptr<WVSPrint> mfrmPreview;
    bool mblnPrintPageNumbers = true;
    bool mblnToScreen = false;
    float mPageNumbersPosX = 0, mPageNumbersPosY = 0;
    QString mstrPageNumbersCaption;
    QPointer<print::PreviewControl> mvPrinter;
};

} // namespace wd::printing

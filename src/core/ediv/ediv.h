#pragma once

#include "platform/runtime/currency.h"
#include "platform/runtime/variant.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QAbstractItemView;
class QLabel;
class QWidget;

namespace wd {

namespace ado {
class Connection;
class Field;
}
namespace print {
class PreviewDocument;
}

// The utility object: small self-contained services that every part of the
// program calls through the one global instance gEDiv() (the date entry
// control and the layout printer keep private instances that behave the
// same). Members are declared here by theme; each theme is implemented in its
// own file (ediv_<theme>.cpp), so adding to one theme rebuilds no other.
// The header includes only the run time's value types.
class EDiv {
public:
    EDiv();

    // --- colours, 0x00BBGGRR (ediv.cpp) ---
    qint32 VERDE_ESCURO() const { return 0x008000; }
    qint32 MAGNENTA() const { return 0xFF00FF; }
    qint32 CINZENTO() const { return 0xC0C0C0; }
    qint32 BRANCO() const { return 0xFFFFFF; }
    qint32 PRETO() const { return 0x000000; }
    qint32 AMARELO() const { return 0x00FFFF; }
    qint32 VERMELHO() const { return 0x0000FF; }
    qint32 VERDE() const { return 0x00FF00; }
    qint32 AZUL() const { return 0xC00000; }

    // --- waiting and environment (ediv.cpp) ---
    // Blocks until NSec second boundaries have passed since the start second.
    void Espera(int NSec) const;
    bool ISDesign() const;

    // Where the few members that tell the user something show it: a plain box
    // with the program's title by default; tests and batch runs replace it.
    using MessageSink = std::function<void(const QString &message)>;
    void setMessageSink(MessageSink sink);

    // The company's currency codes, as the general parameters give them;
    // Extenso chooses its currency words by them.
    void setCurrencyCodes(QString defaultCode, QString euroCode);

    // --- numbers, dates and text formatting (ediv_format.cpp) ---
    QString FDNum(Currency Numero, qint32 NumDec, int Align = 0, int MCompRet = 0, QString SMil = {},
                  QString SDec = {}) const;
    QString XX_Segura_FDNum(Currency Numero, qint32 NumDec, int Align, int MCompRet, QString SMil,
                            QString SDec) const;
    Currency Arredonda(Currency Num, int NumCasas, int Comp) const;
    Variant ArredondaDez(Currency Numero, int UpDown) const;
    QString Zerar(const QString &Texto, int Nchar, const QString &Caracter = {}, bool blnZerarEsquerda = true) const;
    QString GData(const QString &mdata) const;
    QString PData(const QString &mdata) const;
    qint32 DataToMinutes(const Variant &mdata) const;
    QString Meses(int Index, bool Completo = false) const;
    QString Dias(int Index, bool Completo = false) const;
    QString MesesStr(int Mes) const; // RtError 9 outside 1..12
    int BoolToInt(bool MValor) const;
    bool IntToBool(int MValor) const;
    Variant IsNulo(const Variant &Value1, const Variant &Value2) const;
    QString eselChave(const QString &Chave, const QString &Lista) const;
    // Argv gets indexes 0 to Argc (index 0 stays empty).
    void GetArg(const QString &MCommand, QStringList &Argv, int &Argc) const;

    // --- amount in words (ediv_words.cpp) ---
    // RtError 5 from 1,000,000,000 up.
    QString Extenso(const Variant &Var0, const QString &Cambio = {}) const;

    // --- the character scrambler of stored passwords (ediv_scrambler.cpp) ---
    QString Encrypt(const QString &Frase) const;
    QString Decrypt(const QString &Frase) const;
    QString DecToBin(int Num) const;
    QString InverteBin(const QString &Bin) const;
    int BinToDec(const QString &Binario) const;

    // --- splitting and sorting (ediv_text.cpp) ---
    bool StripString(const QString &SString, const QString &sChar, QStringList &ARR) const;
    bool FastStripString(const QString &StringToStrip, const QString &Character, QStringList &aReturn) const;
    QString StripVBCRLFString(const QString &xString) const;
    // ordType 1 ascending, anything else descending; stable.
    void SortArray(QList<Variant> &aArray, qint32 ordType) const;

    // --- Blowfish under the general key (ediv_cipher.cpp) ---
    QString Encrypt_Novo(const QString &Conteudo) const;
    QString Decrypt_Novo(const QString &Conteudo) const;

    // --- SQL text builders and single statements (core/sql/ediv_sql.cpp) ---
    // Parallel arrays used from index 1 (element 0 is never read). Texts are
    // quoted, Booleans -1/0, numbers with ".", dates in the unambiguous form.
    QString InsertSQL(const QString &Tabela, const QStringList &ACampos, const QList<Variant> &AValores) const;
    QString UpdateSQL(const QString &Tabela, const QStringList &ACampos, const QList<Variant> &AValores,
                      const QString &sWhere) const;
    QString CurToSQL(Currency curValue) const;
    // False on any failure, nothing shown; an open transaction stays open.
    bool RunSQL(const ado::Connection &conn, const QString &strSQL) const;
    // The column of the first row; Empty for no row, Null on any failure.
    Variant GetFieldValue(const ado::Connection &ConnTEMP, const QString &strSQL, const QString &strField) const;

    // --- keyboard, window and shell helpers (core/window/ediv_window.cpp) ---
    // The key filter of entry forms: an apostrophe becomes a backquote; the
    // accent keys (~ ^ ` ´ ¨) are swallowed (0); in a control tagged "1" Enter
    // and Esc move the focus forward and back once the handler has returned.
    void ControlEnter(int &KeyAscii, const QString &Tag) const;
    // Focus to the box and its whole text selected; a box gone does nothing.
    void Sel(QWidget *Hwnd) const;
    void RowListview(QAbstractItemView *Hwnd) const;
    // Centred on the screen, or over the parent form.
    Variant CenterForm(QWidget &FormX, const QWidget *ParentForm) const;
    // Topmost at the form's saved "X" and "Y" (twips; nothing saved is 0, 0).
    void FormAlwaysOnTop(QWidget &mForm) const;
    // Enables the direct children of the frame (by the frame's name), except
    // controls tagged "0".
    void EnableFrame(QWidget &frmForm, const QWidget &fraFrame, bool blnValue) const;
    // Not done on this platform: nothing calls it and the display is the desktop's.
    void MudaResolucao(qint32 Comprimento, qint32 Altura) const;
    // One press of a Windows virtual key, posted to the control with the focus.
    void MandaTeclas(qint32 Key) const;
    // The folder chosen in the folder dialog, or "" when cancelled.
    QString BrowseForFolder(QWidget *lngHwnd, const QString &strPrompt) const;
    // The e-mail addresses the user picks (true: of customers and suppliers;
    // false: of the mail client's address book) joined by ", ", or "" when
    // none. Without a picker installed it says it is not available.
    QString BrowseForOutLookContacts(bool blnTabelaCliFor) const;
    using AddressPicker = std::function<QString(bool blnTabelaCliFor)>;
    void setAddressPicker(AddressPicker picker) { m_addressPicker = std::move(picker); }
    // The computer's name as a NetBIOS name is: its first label in capitals,
    // at most 15 characters.
    bool GetMachineName(Variant &rpsComputerName) const;
    // Opens a file with the desktop's program for its type; false when refused.
    bool AbreFicheiroComPrograma(const QString &strFicheiro) const;

    // --- printer settings and cheques (core/printer/ediv_printer.cpp) ---
    // The paper-size code of the printer's default page; False and 0 when
    // there is no printer of that name.
    bool GetPrinterSettings(const QString &szPrinterName, qint32 hdc, qint16 &PaperSize) const;
    QString FillListaPrinterPaperSize() const;
    // Prints nVias copies of a cheque, positions in millimetres from the
    // paper's corner: composed on the document given (its caller delivers
    // it), else printed on the current printer.
    void ImpCheques(float Alt_cm, float Comp_cm, Currency SValor, qint32 xValor, qint32 yValor,
                    const QString &sLocEmi, qint32 xLocEmi, qint32 yLocEmi, const QString &sData,
                    const QString &xData, const QString &yData, qint32 xExtenso, qint32 yExtenso,
                    const QString &sOrdem, qint32 xOrdem, qint32 yOrdem, qint16 nVias,
                    const QString &NFont = {}, bool FBold = false, int FSize = 0,
                    print::PreviewDocument *document = nullptr) const;

    // --- files and pictures in table columns (core/blobs/ediv_blobs.cpp) ---
    // The field's exact bytes (long binary) or its characters as single-byte
    // text (long text) into the file, replacing it; other types give an empty file.
    void BlobToFile(ado::Field &fld, const QString &FName, qint32 FieldSize = -1,
                    qint32 Threshold = 1048576) const;
    // The file into the field (assigned, or appended in pieces above the threshold).
    void FileToBlob(const QString &FName, ado::Field &fld, qint32 Threshold = 1048576) const;
    // The picture kept in the column into the label; on any failure the
    // label keeps what it showed.
    Variant GetImagemFromTable(QLabel &ctrlPicture, const ado::Connection &ConnDB, const QString &strTable,
                               const QString &strField, const QString &sqlWHERE) const;
    // The picture file into the column of the first row found (two zero
    // bytes for no file); True when stored.
    bool AddImagemToTable(const QString &strImgFilePath, QLabel &ctrlPicture, const ado::Connection &ConnDB,
                          const QString &strTable, const QString &strField, const QString &sqlWHERE) const;
    // Each of \ / : * ? " < > | becomes a blank.
    QString CheckFileName(const QString &FileName) const;
    void DeleteTempFile(const QString &FileName) const;

    // --- choice list (ediv_alert.cpp) ---
    // The number of the line the user chooses among Opcoes (from 1), or 0
    // when they cancel. An element that cannot be text (Null) adds no line.
    qint16 Alert(const QString &Titulo, const QList<Variant> &Opcoes) const;
    // The window that shows the choice (installed by the user interface);
    // without one nothing is chosen.
    using AlertWindow = std::function<qint16(const QString &titulo, const QStringList &linhas)>;
    void setAlertWindow(AlertWindow window) { m_alertWindow = std::move(window); }

private:
    void tell(const QString &message) const;

    QStringList m_months; // index 0 is January
    MessageSink m_messageSink;
    AlertWindow m_alertWindow;
    AddressPicker m_addressPicker;
    QString m_defaultCurrency;
    QString m_euroCurrency;
};

// The global instance, created on first use and kept until the program ends.
EDiv &gEDiv();

} // namespace wd

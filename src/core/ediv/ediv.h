#pragma once

#include "platform/runtime/currency.h"
#include "platform/runtime/variant.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace wd {

namespace ado {
class Connection;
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
    QString m_defaultCurrency;
    QString m_euroCurrency;
};

// The global instance, created on first use and kept until the program ends.
EDiv &gEDiv();

} // namespace wd

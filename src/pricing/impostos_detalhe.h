#pragma once

// What the members of Impostos share: bound statements, the entity's list of
// taxes, its line VAT rounding, the product's definitions and the three
// formulas of a line's tax.

#include "platform/db/ado/connection.h"
#include "platform/db/ado/read_cache.h"
#include "platform/db/engine.h"
#include "platform/runtime/currency.h"
#include "platform/runtime/variant.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace wd::pricing::impostos_detalhe {

using Row = QList<Variant>;
using Valores = QList<Variant>;

// The list's separator; a supplier's list holds at most this many pieces.
inline constexpr char16_t SeparadorLista = u'§';
inline constexpr int MaxPecasFornecedor = 20;
// A supplier's entry: code, one separator, the Act_UPC and Processa flags.
inline constexpr int LarguraIndicadores = 3;
inline const QString Sim = QStringLiteral("S");
inline const QString Nao = QStringLiteral("N");

// Statements whose values are bound by position ("?" markers): text as
// VarWChar, money as Currency, dates as DBTimeStamp, numbers as Integer.
// Errors go to the caller.
QList<Row> linhas(const ado::Connection &conn, const QString &sql, const Valores &valores);
std::optional<Row> linha(const ado::Connection &conn, const QString &sql, const Valores &valores);
void executa(const ado::Connection &conn, const QString &sql, const Valores &valores);
// The rows of such a select one after another into `out`; false when they
// are not `largura` values wide (a read that is not to be kept).
bool linhasSeguidas(const ado::Connection &conn, const QString &sql, const Valores &valores, qsizetype largura,
                    QList<Variant> &out);
// " (?,?,?)" for n values.
QString marcadores(qsizetype n);

// The values of a write repeated line after line, bound as `executa` binds
// them, each straight from its own type (no list of values between).
class Ligacoes {
public:
    explicit Ligacoes(size_t n) { m_params.reserve(n); }
    Ligacoes &operator<<(const Variant &v);
    Ligacoes &operator<<(const QString &s);
    Ligacoes &operator<<(Currency c);
    // Runs `sql` with them, as `executa` runs it.
    void executa(const ado::Connection &conn, const QString &sql);

private:
    std::vector<db::BoundParameter> m_params;
};

// A value of a row as it reaches an amount: Null raises the run time's
// conversion error (94), Empty is 0.
Currency dinheiro(const Variant &v);
// Null and Empty as 0 or "".
int inteiroOuZero(const Variant &v);
QString texto(const Variant &v);
// A switch equal to the value; Null equals nothing.
bool igual(const Variant &v, int valor);

// value × rate / 100: the exact product, then the quotient in double.
Currency percentagem(Currency valor, Currency taxa);

// One entry of an entity's list of taxes.
struct EntradaImposto {
    QString codigo;
    QString actUpc;   // "N" for a customer
    QString processa; // "S" for a customer
};

// The entity kind's table: "C" Clientes, "F" Fornece; any other kind raises
// (the query would have no text).
QString tabelaEntidade(const QString &strCliFor);

// The non-empty entries of a list, in the text's order. The text before the
// first "§" is no entry. A supplier's entry shorter than its flags, or a
// non-empty piece past the 20th, raises.
QList<EntradaImposto> entradasDaLista(const QString &strCliFor, const QString &lista);
// The codes to charge: a customer's every code; a supplier's those with
// either flag "S", or every code when todosDoFornecedor.
QStringList codigosTomados(const QString &strCliFor, const QList<EntradaImposto> &entradas, bool todosDoFornecedor);
// The flags of a code: the last entry of that code, letters in any case.
const EntradaImposto *entradaDoCodigo(const QList<EntradaImposto> &entradas, const QString &codigo);

// The entity's list and its line VAT rounding, capped by the company's
// decimals (2 when those are 0). Nothing without a row with a list.
struct EntidadeImpostos {
    QList<EntradaImposto> entradas;
    int decimais = 0;
    int modo = 0;
};
std::optional<EntidadeImpostos> entidade(const ado::Connection &conn, const QString &strCliFor,
                                         const QString &strTerceiro);

// A key as the database may compare it: ASCII letters in one case, trailing
// white space dropped (coarser than any of its collations, so that two rows
// it could match never look apart). Nothing for a Null; `seguro` falls for
// any other character, which a collation may compare otherwise, and for a
// value that is not a text.
std::optional<QString> chaveSolta(const QString &s, bool &seguro);
std::optional<QString> chaveSolta(const Variant &v, bool &seguro);

// A product's definition of one tax.
struct Definicao {
    QString codigo;
    Currency valorUnitario, factor1, factor2, factor3;
    Variant incidIliquido, incidDesconto, sujeitoIva, calculaPrecoZero, motivoIseIva;
    bool temIva() const { return igual(sujeitoIva, 1); }
    bool naoCobraPrecoZero() const { return igual(calculaPrecoZero, 0); }
};
// The definitions of the product among the codes that pass the database's
// sum test (a Null among the four fails it), in the database's order.
QList<Definicao> definicoes(const ado::Connection &conn, const QString &strProduto, const QStringList &codigos);
// The columns a definition is read from, in order, and the sum test.
inline const QString SeleccaoDefinicao =
    QStringLiteral("Codigo,ValorUnitario,Factor1,Factor2,Factor3,Incid_Iliquido,Incid_Desconto,"
                   "ValorResulSujeitoIVA,CalculaPrecoZero,MotivoIseIva");
inline constexpr qsizetype NumColunasDefinicao = 10;
inline const QString CondicaoDefinicao = QStringLiteral(" and (ValorUnitario+Factor1+Factor2+Factor3)>0");
// The definition in those columns of a row, from `desde` on.
Definicao definicaoDe(const QList<Variant> &row, qsizetype desde = 0);

// What a line gives the formulas; each amount read only when a formula uses
// it, so that a Null fails only then.
struct ValoresLinha {
    Variant quantidade, valorIliquido, totalDesconto;
};
// The result of the formulas: incidence, tax, and the factors stored (the
// quantity formula's, a zero as 1; 0, 0, 0 otherwise).
struct Calculo {
    Currency incidencia, imposto, f1, f2, f3;
};
Calculo calcula(const Definicao &d, const ValoresLinha &linha);

// The document's sums of line taxes its closing asks for, within a read
// scope: read before a customer's line has its taxes written, and kept by
// each row written (`antes`: the mark just before its insert).
void somasAntesDaLinha(const ado::Connection &conn, const QString &strCliFor, const QString &strTerceiro,
                       const QString &strTipo, const QString &strNumero, const QString &strAno);
struct ImpostoLancado {
    const Variant &tipo, &numero, &ano;
    const QString &cliFor;
    const Variant &terceiro, &produto, &identifica, &tabIva;
    Currency imposto;
};
void somasComImposto(const ado::Connection &conn, const ado::ReadCacheMark &antes, const ImpostoLancado &l);

} // namespace wd::pricing::impostos_detalhe

#include "rules/ravo/ravo.h"
#include "rules/ravo/ravo_cash_vat_split.h"

#include "core/lookup/field_lookup.h"
#include "platform/db/ado/read_cache.h"
#include "platform/forms/constants.h"
#include "platform/forms/prompt_service.h"
#include "platform/runtime/rt_error.h"
#include "rules/ravo/ravo_pricing_reads.h"
#include "rules/ravo/ravo_reads.h"
#include "ui/dialogs/msg_box.h"

#include <QDate>

#include <array>
#include <initializer_list>
#include <optional>

namespace wd {

namespace ravo_cash_vat_detail {
using namespace ravo_pricing;

const QString TituloIvaCaixa = QStringLiteral("CONTROLO DE REGIME DE IVA DE CAIXA");

QString campo(const QString &tabela, const char *coluna, const QString &codigo, ado::Connection &conn)
{
    return LeCampoTabela(tabela, QString::fromLatin1(coluna), QStringLiteral("Codigo"), codigo, {}, conn);
}

bool igualA1(const QString &texto) { return !texto.trimmed().isEmpty() && ravo_reads::numero(texto) == 1; }

bool entidadeEmRegime(const QString &strCliFor, const QString &strTerceiro, ado::Connection &conn)
{
    if (strCliFor == QLatin1String("C"))
        return igualA1(campo(QStringLiteral("Clientes"), "IvaCaixa", strTerceiro, conn));
    if (strCliFor == QLatin1String("F"))
        return igualA1(campo(QStringLiteral("Fornece"), "IvaCaixa", strTerceiro, conn));
    return false;
}

bool tipoEmRegime(const QString &strTipo, ado::Connection &conn)
{
    return igualA1(campo(QStringLiteral("TabTipoMov"), "IvaCaixa", strTipo, conn));
}

struct Escalao {
    QString tabIva;
    Currency incidencia;
    Currency iva;
};
using Escaloes = std::array<Escalao, 4>;

const QString &sqlEscaloes(bool cliente)
{
    static const QString colunas = QStringLiteral("Select TabIva1,TabIva2,TabIva3,TabIva4  ,MIncid1=Valor1-Desconto1,"
                                                  "MIncid2=Valor2-Desconto2,MIncid3=Valor3-Desconto3,"
                                                  "MIncid4=Valor4-Desconto4 ,ValIva1,ValIva2,ValIva3,ValIva4 from ");
    static const QString fim = QStringLiteral(" With (NoLock) Where Tipo=? and Numero=? and Ano=? ");
    static const QString deClientes = colunas + QStringLiteral("MovCliente") + fim;
    static const QString deFornecedores = colunas + QStringLiteral("MovFornece") + fim;
    return cliente ? deClientes : deFornecedores;
}

QString tabelaEscaloes(bool cliente) { return cliente ? QStringLiteral("MovCliente") : QStringLiteral("MovFornece"); }

// The four VAT slots of a document; nothing when it is not found.
std::optional<Escaloes> escaloesDoDocumento(const QString &strCliFor, const QString &tipo, const QString &numero,
                                            const QString &ano, const ado::Connection &conn)
{
    const bool cliente = strCliFor == QLatin1String("C");
    const QString &sql = sqlEscaloes(cliente);
    // A settlement asks for the slots of one document code after code:
    // within its read scope they are read once, until the table is written.
    const QStringList chaves{tipo, numero, ano};
    const auto row =
        ado::cachedRow(conn, tabelaEscaloes(cliente), sql, chaves, [&] { return linha(conn, sql, chaves); });
    if (!row)
        return std::nullopt;
    Escaloes e;
    for (int n = 0; n < 4; ++n)
        e[n] = {texto(row->at(n)), dinheiro(row->at(4 + n)), dinheiro(row->at(8 + n))};
    return e;
}

// The split already made for a VAT code, the document on one side (0 or 1).
struct Atribuido {
    Currency incidencia;
    Currency montante;
};

// A VAT code's split on either side: its incidence and VAT where the
// document is the first side, then where it is the second.
QString atribuidoDoCodigo()
{
    QString s;
    for (int lado = 0; lado < 2; ++lado)
        for (const char *coluna : {"Incidencia", "Montante"})
            s += QStringLiteral("%1(Select IsNull(sum(%2),0) from AtribuiIvaCaixa With (NoLock) Where Tipo%3=? "
                                "and Num%3=? and Ano%3=? and TabIva=?)")
                     .arg(s.isEmpty() ? QString() : QStringLiteral(","), QLatin1String(coluna), QString::number(lado));
    return s;
}

// The split of 1 to 4 codes in one read: each side's rows of the document
// looked up once, each code's incidence and VAT summed of those of its code.
// Columns: per side, per code, its incidence and VAT.
const QString &atribuidoDosCodigos(qsizetype codigos)
{
    static const std::array<QString, 4> sql = [] {
        std::array<QString, 4> s;
        for (size_t n = 0; n < s.size(); ++n) {
            QString colunas;
            for (int lado = 0; lado < 2; ++lado)
                for (size_t c = 0; c <= n; ++c)
                    for (const char *coluna : {"Incidencia", "Montante"})
                        colunas += QStringLiteral("%1IsNull(sum(case when Lado=%2 and TabIva=? then %3 end),0)")
                                       .arg(colunas.isEmpty() ? QString() : QStringLiteral(","),
                                            QString::number(lado), QLatin1String(coluna));
            s[n] = QStringLiteral("Select %1 from (Select Lado=0,TabIva,Incidencia,Montante from AtribuiIvaCaixa "
                                  "With (NoLock) Where Tipo0=? and Num0=? and Ano0=? union all Select 1,TabIva,"
                                  "Incidencia,Montante from AtribuiIvaCaixa With (NoLock) Where Tipo1=? and Num1=? "
                                  "and Ano1=?) Linhas")
                       .arg(colunas);
        }
        return s;
    }();
    return sql[size_t(codigos - 1)];
}

std::array<Atribuido, 2> atribuidoNaLinha(const ado::CachedRow &row)
{
    if (!row)
        return {};
    const auto at = [&](qsizetype i) { return dinheiro(row->at(i)); };
    return {Atribuido{at(0), at(1)}, Atribuido{at(2), at(3)}};
}

// A code's split on either side from a row of atribuidoDosCodigos.
std::array<Atribuido, 2> atribuidoDoCodigoNaLinha(const ado::CachedRow &row, qsizetype codigos, qsizetype c)
{
    if (!row)
        return {};
    const auto at = [&](qsizetype i) { return dinheiro(row->at(i)); };
    const qsizetype l0 = 2 * c, l1 = 2 * codigos + 2 * c;
    return {Atribuido{at(l0), at(l0 + 1)}, Atribuido{at(l1), at(l1 + 1)}};
}

// The last split read of a document's slot codes at once, with where the
// reads stood when it was true.
struct DivisaoLida {
    ado::ReadCacheMark marca;
    QString tipo, numero, ano;
    QStringList codigos;
    QList<std::array<Atribuido, 2>> porCodigo;
};
thread_local DivisaoLida divisaoLida;

// The split already made for a VAT code on either side, in one read: kept
// within a read scope until a statement writes AtribuiIvaCaixa. A code of
// the document's own slots is read with all of them at once: the settlement
// asks for each of them in turn.
std::array<Atribuido, 2> atribuidoNosLados(const QString &tipo, const QString &numero, const QString &ano,
                                           const QString &tabIva, const ado::Connection &conn,
                                           const Escaloes *escaloes = nullptr)
{
    const QString tabela = QStringLiteral("AtribuiIvaCaixa");
    QStringList codigos;
    if (escaloes && ado::readCacheOpen())
        for (const Escalao &e : *escaloes)
            if (!codigos.contains(e.tabIva))
                codigos << e.tabIva;
    if (const qsizetype i = codigos.indexOf(tabIva); i >= 0) {
        DivisaoLida &lida = divisaoLida;
        const ado::ReadCacheMark marca = ado::readCacheMark(conn);
        if (lida.marca == marca && lida.tipo == tipo && lida.numero == numero && lida.ano == ano
            && lida.codigos == codigos)
            return lida.porCodigo.at(i);
        const QString &sql = atribuidoDosCodigos(codigos.size());
        QStringList chaves;
        chaves.reserve(codigos.size() * 4 + 6);
        for (int lado = 0; lado < 2; ++lado)
            for (const QString &codigo : std::as_const(codigos))
                chaves << codigo << codigo;
        chaves << tipo << numero << ano << tipo << numero << ano;
        const auto row = ado::cachedRow(conn, tabela, sql, chaves, [&] { return linha(conn, sql, chaves); });
        lida = {};
        if (row && ado::readCacheMark(conn) == marca) {
            lida = {marca, tipo, numero, ano, codigos, {}};
            for (qsizetype c = 0; c < codigos.size(); ++c)
                lida.porCodigo << atribuidoDoCodigoNaLinha(row, codigos.size(), c);
        }
        return atribuidoDoCodigoNaLinha(row, codigos.size(), i);
    }
    static const QString sql = QStringLiteral("Select ") + atribuidoDoCodigo();
    const QStringList chaves{tipo, numero, ano, tabIva, tipo, numero, ano, tabIva,
                             tipo, numero, ano, tabIva, tipo, numero, ano, tabIva};
    return atribuidoNaLinha(ado::cachedRow(conn, tabela, sql, chaves, [&] { return linha(conn, sql, chaves); }));
}

// Whether a key written compares equal to one read by: for certain only
// when both are the very same text, or both are of ASCII letters and digits
// (trailing blanks aside, a null one as empty) and differ whatever the case.
std::optional<bool> mesmaChave(const QString &escrita, const QString &lida)
{
    if (!escrita.isNull() && !lida.isNull() && escrita == lida)
        return true;
    const auto simples = [](QStringView t) {
        while (!t.isEmpty() && t.back() == u' ')
            t.chop(1);
        for (QChar c : t)
            if (c.unicode() >= 0x80 || !c.isLetterOrNumber())
                return std::optional<QStringView>();
        return std::optional<QStringView>(t);
    };
    const auto a = simples(escrita), b = simples(lida);
    if (a && b && a->compare(*b, Qt::CaseInsensitive) != 0)
        return false;
    return std::nullopt;
}

std::optional<bool> mesmoDocumento(std::initializer_list<QString> escrito, std::initializer_list<QString> lido)
{
    bool todas = true;
    for (auto e = escrito.begin(), l = lido.begin(); e != escrito.end(); ++e, ++l) {
        const auto igual = mesmaChave(*e, *l);
        if (igual && !*igual)
            return false;
        todas = todas && igual.has_value();
    }
    if (todas)
        return true;
    return std::nullopt;
}

// The split of one side counted only when the document has a settlement on
// that side whose other document is dated by the reference date.
Atribuido atribuidoAteData(int lado, const QString &tipo, const QString &numero, const QString &ano,
                           const QString &tabIva, const QString &dataRef, const ado::Connection &conn)
{
    const QString n = QString::number(lado);
    const QList<Row> linhasIva = linhas(conn,
                                        QStringLiteral("Select Incidencia,Montante from AtribuiIvaCaixa With (NoLock) "
                                                       "Where Tipo%1=? and Num%1=? and Ano%1=? and TabIva=?")
                                            .arg(n),
                                        {tipo, numero, ano, tabIva});
    Atribuido soma;
    if (linhasIva.isEmpty())
        return soma;
    const QString outro = QString::number(1 - lado);
    const bool liquidado = linha(conn,
                                 QStringLiteral("Select NumRegisto from Atribui With (NoLock) Where Tipo%1=? and "
                                                "Num%1=? and Ano%1=? and Data%2<=?")
                                     .arg(n, outro),
                                 {tipo, numero, ano, dataRef})
                               .has_value();
    if (!liquidado)
        return soma;
    for (const Row &r : linhasIva) {
        soma.incidencia += dinheiro(r.at(0));
        soma.montante += dinheiro(r.at(1));
    }
    return soma;
}

} // namespace ravo_cash_vat_detail

QString Ravo::IvaCaixa_DataVenc(ado::Connection &conn, const QString &strTipo, const QString &strPDataDoc)
{
    using namespace ravo_cash_vat_detail;
    // Any value but 0 lets the type through here (the checks want exactly 1).
    if (ravo_reads::numero(campo(QStringLiteral("TabTipoMov"), "IvaCaixa", strTipo, conn)) == 0)
        return {};
    // Of several periods begun by the date, the latest decides.
    const auto periodo = linha(conn,
                               QStringLiteral("Select MDataFinal=IsNull(DataFinal,''),"
                                              "MNumMesesLiquidacao=IsNull(NumMesesLiquidacao,0) from "
                                              "ParamGeral_IvaCaixa With (NoLock) where DataInicial<=? "
                                              "Order By DataInicial Desc"),
                               {strPDataDoc});
    if (!periodo)
        return {};
    const QString dataFinal = texto(periodo->at(0));
    if (!dataFinal.isEmpty() && strPDataDoc > dataFinal)
        return {};
    const int meses = inteiro(periodo->at(1));
    if (meses <= 0)
        return {};
    const QDate data = QDate::fromString(strPDataDoc, QStringLiteral("yyyy-MM-dd"));
    if (!data.isValid())
        throw RtError::standard(rterr::TypeMismatch);
    // A day the month lacks becomes its last day.
    return data.addMonths(meses).toString(QStringLiteral("yyyy-MM-dd"));
}

bool Ravo::IvaCaixa_ValidaIntervenientes(ado::Connection &conn, const QString &strCliFor,
                                         const QString &strTerceiro, const QString &strTipo)
{
    using namespace ravo_cash_vat_detail;
    if (strTipo.trimmed().isEmpty() || strTerceiro.trimmed().isEmpty())
        return true;
    if (strCliFor == QLatin1String("C") && campo(QStringLiteral("TabTipoMov"), "AfectaCli", strTipo, conn) == QLatin1String("NA"))
        return true;
    if (strCliFor == QLatin1String("F") && campo(QStringLiteral("TabTipoMov"), "AfectaFor", strTipo, conn) == QLatin1String("NA"))
        return true;
    const bool entidade = entidadeEmRegime(strCliFor, strTerceiro, conn);
    const bool tipo = tipoEmRegime(strTipo, conn);
    if (entidade == tipo)
        return true;
    const QString partes = QStringLiteral("\r\n\r\nTipo: ") + strTipo + QStringLiteral("\r\nEntidade: ") + strTerceiro;
    if (!entidade) {
        forms::msgBox(QString::fromUtf8("Não pode Utilizar este Tipo de Movimento para esta Entidade.") + partes,
                      forms::vbInformation, TituloIvaCaixa);
        return false;
    }
    forms::msgBox(QString::fromUtf8("Note que este Tipo de Movimento não está no Regime de IVA de Caixa.") + partes,
                  forms::vbInformation, TituloIvaCaixa);
    if (emRestauranteMovel(Qt::CaseInsensitive))
        return true;
    return frmMsgBox::Mensagem_int(QStringLiteral("Continuar o Processo?"), 2, QStringLiteral("&Sim"),
                                   QString::fromUtf8("&Não"), false, {})
           == 1;
}

bool Ravo::IvaCaixa_EmRegimeIvaCaixa(ado::Connection &conn, const QString &strCliFor, const QString &strTerceiro,
                                     const QString &strTipo)
{
    using namespace ravo_cash_vat_detail;
    const bool entidade = entidadeEmRegime(strCliFor, strTerceiro, conn);
    const bool tipo = tipoEmRegime(strTipo, conn);
    return entidade && tipo;
}

void Ravo::IvaCaixa_SaldoDisponivelTabIva(const QString &strTabIva, Currency &curIncidenciaDISP_RET,
                                          Currency &curMontanteDISP_RET, const QString &strTipo,
                                          const QString &strNumero, const QString &strAno, const QString &strCliFor,
                                          ado::Connection &connREAD, const QString &strPDataRef)
{
    using namespace ravo_cash_vat_detail;
    curIncidenciaDISP_RET = curMontanteDISP_RET = Currency();
    const auto escaloes = escaloesDoDocumento(strCliFor, strTipo, strNumero, strAno, connREAD);
    if (escaloes)
        for (const Escalao &e : *escaloes)
            if (e.tabIva == strTabIva) {
                curIncidenciaDISP_RET = e.incidencia;
                curMontanteDISP_RET = e.iva;
                break;
            }
    const bool semData = strPDataRef.trimmed().isEmpty();
    std::array<Atribuido, 2> lados;
    if (semData)
        lados = atribuidoNosLados(strTipo, strNumero, strAno, strTabIva, connREAD, escaloes ? &*escaloes : nullptr);
    for (int lado = 0; lado < 2; ++lado) {
        const Atribuido a = semData ? lados[size_t(lado)]
                                    : atribuidoAteData(lado, strTipo, strNumero, strAno, strTabIva, strPDataRef, connREAD);
        curIncidenciaDISP_RET -= a.incidencia;
        curMontanteDISP_RET -= a.montante;
    }
}

void Ravo::IvaCaixa_SaldoDisponivelDoc(const QString &strTipoBase, const QString &strNumeroBase,
                                       const QString &strAnoBase, const QString &strTipo, const QString &strNumero,
                                       const QString &strAno, const QString &strCliFor, ado::Connection &connREAD,
                                       Currency &curIncidenciaDISP_RET, Currency &curMontanteDISP_RET)
{
    using namespace ravo_cash_vat_detail;
    curIncidenciaDISP_RET = curMontanteDISP_RET = Currency();
    const auto base = escaloesDoDocumento(strCliFor, strTipoBase, strNumeroBase, strAnoBase, connREAD);
    if (!base)
        return;
    const auto doc = escaloesDoDocumento(strCliFor, strTipo, strNumero, strAno, connREAD);
    if (!doc)
        return;
    for (const Escalao &b : *base) {
        if (b.tabIva.trimmed().isEmpty())
            continue;
        for (const Escalao &d : *doc) {
            if (d.tabIva.trimmed().isEmpty() || d.tabIva != b.tabIva)
                continue;
            curIncidenciaDISP_RET += d.incidencia;
            curMontanteDISP_RET += d.iva;
            for (const Atribuido &a : atribuidoNosLados(strTipo, strNumero, strAno, d.tabIva, connREAD, &*doc)) {
                curIncidenciaDISP_RET -= a.incidencia;
                curMontanteDISP_RET -= a.montante;
            }
            break;
        }
    }
}

void ravo_cash_vat::linhaInserida(const ado::Connection &leitura, const ado::Connection &escrita,
                                  const ado::ReadCacheMark &antes, const LinhaInserida &l)
{
    using namespace ravo_cash_vat_detail;
    DivisaoLida &lida = divisaoLida;
    const ado::ReadCacheMark agora = ado::readCacheMark(leitura);
    if (!(lida.marca == antes) || !agora.oneStatementAfter(antes) || !(agora == ado::readCacheMark(escrita))) {
        lida = {};
        return;
    }
    // The document read stands on either side of the row, or on neither.
    const auto lado0 = mesmoDocumento({l.tipo0, l.num0, l.ano0}, {lida.tipo, lida.numero, lida.ano});
    const auto lado1 = mesmoDocumento({l.tipo1, l.num1, l.ano1}, {lida.tipo, lida.numero, lida.ano});
    if (!lado0 || !lado1) {
        lida = {};
        return;
    }
    for (qsizetype c = 0; c < lida.codigos.size(); ++c) {
        const auto igual = mesmaChave(l.tabIva, lida.codigos.at(c));
        if (!igual) {
            lida = {};
            return;
        }
        if (!*igual)
            continue;
        for (int lado : {0, 1})
            if (lado == 0 ? *lado0 : *lado1) {
                Atribuido &a = lida.porCodigo[c][size_t(lado)];
                a.incidencia += l.incidencia;
                a.montante += l.montante;
            }
    }
    lida.marca = agora;
}

void ravo_cash_vat::escaloesLidos(const ado::Connection &conn, const QString &strCliFor, const QString &tipo,
                                  const QString &numero, const QString &ano, const QList<Variant> &colunas)
{
    using namespace ravo_cash_vat_detail;
    if (!ado::readCacheOpen() || colunas.size() < 20)
        return;
    // The incidences as the read works them out: of amounts read as money, or
    // none when either is null.
    QList<Variant> row;
    row.reserve(12);
    for (int n = 0; n < 4; ++n)
        row << colunas.at(n);
    for (int n = 0; n < 4; ++n) {
        const Variant &valor = colunas.at(8 + n), &desconto = colunas.at(12 + n);
        if (valor.isNull() || desconto.isNull())
            row << Variant::null();
        else if (valor.type() == Variant::Type::Currency && desconto.type() == Variant::Type::Currency)
            row << Variant(dinheiro(valor) - dinheiro(desconto));
        else
            return;
    }
    for (int n = 0; n < 4; ++n)
        row << colunas.at(16 + n);
    const bool cliente = strCliFor == QLatin1String("C");
    ado::cachedRow(conn, tabelaEscaloes(cliente), sqlEscaloes(cliente), {tipo, numero, ano},
                   [&] { return ado::CachedRow(row); });
}

} // namespace wd

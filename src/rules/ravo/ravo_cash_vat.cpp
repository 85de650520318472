#include "rules/ravo/ravo.h"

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

// The four VAT slots of a document; nothing when it is not found.
std::optional<Escaloes> escaloesDoDocumento(const QString &strCliFor, const QString &tipo, const QString &numero,
                                            const QString &ano, const ado::Connection &conn)
{
    const bool cliente = strCliFor == QLatin1String("C");
    const QString tabela = cliente ? QStringLiteral("MovCliente") : QStringLiteral("MovFornece");
    static const QString colunas = QStringLiteral("Select TabIva1,TabIva2,TabIva3,TabIva4  ,MIncid1=Valor1-Desconto1,"
                                                  "MIncid2=Valor2-Desconto2,MIncid3=Valor3-Desconto3,"
                                                  "MIncid4=Valor4-Desconto4 ,ValIva1,ValIva2,ValIva3,ValIva4 from ");
    static const QString fim = QStringLiteral(" With (NoLock) Where Tipo=? and Numero=? and Ano=? ");
    static const QString deClientes = colunas + QStringLiteral("MovCliente") + fim;
    static const QString deFornecedores = colunas + QStringLiteral("MovFornece") + fim;
    const QString &sql = cliente ? deClientes : deFornecedores;
    // A settlement asks for the slots of one document code after code:
    // within its read scope they are read once, until the table is written.
    const QStringList chaves{tipo, numero, ano};
    const auto row = ado::cachedRow(conn, tabela, sql, chaves, [&] { return linha(conn, sql, chaves); });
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

// The split already made for a VAT code on either side, in one read: kept
// within a read scope until a statement writes AtribuiIvaCaixa.
std::array<Atribuido, 2> atribuidoNosLados(const QString &tipo, const QString &numero, const QString &ano,
                                           const QString &tabIva, const ado::Connection &conn)
{
    static const QString sql = [] {
        QString s = QStringLiteral("Select ");
        for (int lado = 0; lado < 2; ++lado)
            for (const char *coluna : {"Incidencia", "Montante"})
                s += QStringLiteral("%1(Select IsNull(sum(%2),0) from AtribuiIvaCaixa With (NoLock) Where Tipo%3=? "
                                    "and Num%3=? and Ano%3=? and TabIva=?)")
                         .arg(s.size() > 7 ? QStringLiteral(",") : QString(), QLatin1String(coluna),
                              QString::number(lado));
        return s;
    }();
    const QStringList chaves{tipo, numero, ano, tabIva, tipo, numero, ano, tabIva,
                             tipo, numero, ano, tabIva, tipo, numero, ano, tabIva};
    const auto row = ado::cachedRow(conn, QStringLiteral("AtribuiIvaCaixa"), sql, chaves,
                                    [&] { return linha(conn, sql, chaves); });
    if (!row)
        return {};
    return {Atribuido{dinheiro(row->at(0)), dinheiro(row->at(1))}, Atribuido{dinheiro(row->at(2)), dinheiro(row->at(3))}};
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
    if (const auto escaloes = escaloesDoDocumento(strCliFor, strTipo, strNumero, strAno, connREAD))
        for (const Escalao &e : *escaloes)
            if (e.tabIva == strTabIva) {
                curIncidenciaDISP_RET = e.incidencia;
                curMontanteDISP_RET = e.iva;
                break;
            }
    const bool semData = strPDataRef.trimmed().isEmpty();
    std::array<Atribuido, 2> lados;
    if (semData)
        lados = atribuidoNosLados(strTipo, strNumero, strAno, strTabIva, connREAD);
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
            for (const Atribuido &a : atribuidoNosLados(strTipo, strNumero, strAno, d.tabIva, connREAD)) {
                curIncidenciaDISP_RET -= a.incidencia;
                curMontanteDISP_RET -= a.montante;
            }
            break;
        }
    }
}

} // namespace wd

#include "pricing/impostos.h"

#include "core/session/amounts.h"
#include "core/session/session_state.h"
#include "core/text/vb_text.h"
#include "pricing/impostos_detalhe.h"
#include "pricing/impostos_documento_leituras.h"
#include "platform/runtime/rt_error.h"
#include "rules/ravo/ravo.h"

#include <array>

namespace wd::pricing {

namespace impostos_documento {
using namespace impostos_detalhe;

// A document carries at most 20 tax codes (groups 1 to 20); group 0 gathers
// the rows before the first code and is never written.
constexpr int MaxCodigosImposto = 20;
constexpr int Escaloes = 4;

struct Escalao {
    QString tabIva;
    Currency taxa, incidencia, iva;
};

struct Grupo {
    QString codigo;
    Currency incidencia, imposto, valorIva;
    std::array<Escalao, Escaloes> escaloes;
};

enum Coluna { CodigoImposto, TabIVA, TaxaIVA, Incidencia, Imposto, ValorIVA, Colunas };

// The slot of a row's VAT code: the first free one or the one that holds
// the same code exactly (case and blanks count); none for a row without a
// code or a fifth code.
Escalao *escalaoDe(Grupo &g, const QString &tabIva)
{
    if (tabIva.trimmed().isEmpty())
        return nullptr;
    for (Escalao &e : g.escaloes)
        if (e.tabIva.trimmed().isEmpty() || e.tabIva == tabIva)
            return &e;
    return nullptr;
}

// The runs of rows per tax code, in the order read (one row's columns after another's).
std::array<Grupo, MaxCodigosImposto + 1> agrupa(const QList<Variant> &valores)
{
    std::array<Grupo, MaxCodigosImposto + 1> grupos;
    int actual = 0;
    for (qsizetype i = 0; i + Colunas <= valores.size(); i += Colunas) {
        const auto r = [&](Coluna c) -> const Variant & { return valores.at(i + c); };
        const QString codigo = texto(r(CodigoImposto)).trimmed();
        if (grupos[actual].codigo != codigo && grupos[actual].codigo.toUpper() != codigo.toUpper()) {
            if (++actual > MaxCodigosImposto)
                throw RtError(rterr::SubscriptOutOfRange,
                              QString::fromUtf8("O documento tem mais de %1 códigos de outros impostos.")
                                  .arg(MaxCodigosImposto),
                              QStringLiteral("Impostos"));
            grupos[actual].codigo = codigo;
        }
        Grupo &g = grupos[actual];
        const Variant &tabIva = r(TabIVA);
        if (Escalao *e = escalaoDe(g, texto(tabIva))) {
            e->tabIva = texto(tabIva);
            e->taxa = dinheiro(r(TaxaIVA));
            e->incidencia += dinheiro(r(Imposto));
            e->iva += dinheiro(r(ValorIVA));
        }
        g.incidencia += dinheiro(r(Incidencia));
        g.imposto += dinheiro(r(Imposto));
        g.valorIva += dinheiro(r(ValorIVA));
    }
    return grupos;
}

} // namespace impostos_documento

void Impostos::Calcula_Impostos_MovTerceiro(const QString &strCliFor, const QString &strTerceiro,
                                            const QString &strTipo, const QString &strNumero, const QString &strAno,
                                            const QString &strTipoGuia, const QString &strNumGuia,
                                            const QString &strAnoGuia, ado::Connection &ConnLanc)
{
    using namespace impostos_documento;
    if (ConnLanc.State() != ado::adStateOpen)
        ConnLanc = gConnEmpresa();
    const bool daGuia = !text::isBlank(strTipoGuia);
    static const QString leitura =
        QStringLiteral("Select CodigoImposto,TabIVA,TaxaIVA,Incidencia,Imposto,ValorIVA from ImpostosMovProduto "
                       "With (NoLock) where Processa='S' and Tipo=? and Numero=? and Ano=? "
                       "order by CodigoImposto,NumRegisto");
    // The rows this program has just written, when it keeps them; else read.
    std::optional<QList<Variant>> lancadas =
        daGuia ? std::nullopt : lancadosDoDocumento(ConnLanc, strTipo, strNumero, strAno);
    QList<Variant> valores = lancadas ? std::move(*lancadas) : QList<Variant>();
    const bool lidas = lancadas
        || linhasSeguidas(
               ConnLanc, leitura,
               {daGuia ? strTipoGuia : strTipo, daGuia ? strNumGuia : strNumero, daGuia ? strAnoGuia : strAno},
               Colunas, valores);
    if (!lidas)
        throw RtError(rterr::SubscriptOutOfRange,
                      QString::fromUtf8("A leitura dos outros impostos do documento não deu as colunas pedidas."),
                      QStringLiteral("Impostos"));
    // Before anything is written: a 21st tax code fails here.
    const auto grupos = agrupa(valores);

    // The kind is upper-cased only to choose the table; it is written as passed.
    const QString tabela = tabelaEntidade(strCliFor.toUpper());
    const auto arredonda = linha(ConnLanc,
                                 QStringLiteral("Select ArreIvaGeral,DecIvaGeral from ") + tabela
                                     + QStringLiteral(" With (NoLock) where Codigo=?"),
                                 {strTerceiro});
    const int modo = arredonda ? inteiroOuZero(arredonda->at(0)) : 0;
    const int decimais = arredonda ? inteiroOuZero(arredonda->at(1)) : 0;

    for (int i = 1; i <= MaxCodigosImposto; ++i) {
        const Grupo &g = grupos[i];
        if (g.codigo.trimmed().isEmpty())
            continue;
        // The test and the insert are two statements: a second closing of
        // the same document could slip between them. The closing holds the
        // posting's lock row (lockfaccli) around this call, which keeps it out.
        if (linha(ConnLanc,
                  QStringLiteral("Select NumRegisto from ImpostosMovTerceiro where Tipo=? and Numero=? and Ano=? "
                                 "and CodigoImposto=? and CliFor=? and Terceiro=?"),
                  {strTipo, strNumero, strAno, g.codigo, strCliFor, strTerceiro}))
            continue;
        Valores valores{strTipo, strNumero, strAno, strCliFor, strTerceiro, g.codigo, g.incidencia,
                        ArredondaValor(g.imposto, decimais, modo)};
        for (const Escalao &e : g.escaloes)
            valores << e.tabIva << e.taxa << e.incidencia << e.iva;
        valores << g.valorIva << gUtilizador() << gRavo().Get_DataSysServer(ConnLanc);
        executa(ConnLanc,
                QStringLiteral("Insert into ImpostosMovTerceiro (Tipo,Numero,Ano,CliFor,Terceiro,CodigoImposto,"
                               "Incidencia,Imposto,TabIVA1,TaxaIVA1,IncidIVA1,ValIVA1,TabIVA2,TaxaIVA2,IncidIVA2,"
                               "ValIVA2,TabIVA3,TaxaIVA3,IncidIVA3,ValIVA3,TabIVA4,TaxaIVA4,IncidIVA4,ValIVA4,"
                               "ValorIVA,Utilizador,DataSys) values")
                    + marcadores(valores.size()),
                valores);
    }
}

void Impostos::Calcula_Impostos_MovTerceiro(const QString &strCliFor, const QString &strTerceiro,
                                            const QString &strTipo, const QString &strNumero, const QString &strAno,
                                            const QString &strTipoGuia, const QString &strNumGuia,
                                            const QString &strAnoGuia)
{
    ado::Connection nenhuma;
    Calcula_Impostos_MovTerceiro(strCliFor, strTerceiro, strTipo, strNumero, strAno, strTipoGuia, strNumGuia,
                                 strAnoGuia, nenhuma);
}

} // namespace wd::pricing

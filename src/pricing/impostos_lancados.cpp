#include "pricing/impostos.h"

#include "core/session/session_state.h"
#include "core/text/vb_text.h"
#include "platform/db/ado/command.h"
#include "platform/db/embedded/embedded_engine.h"
#include "pricing/impostos_detalhe.h"

#include <array>

namespace wd::pricing {

namespace impostos_lancados {
using namespace impostos_detalhe;

enum ColunaGuia { Codigo, CliFor, Terceiro, Identifica, Tipo, Numero, Ano, NumRegisto };

// The three outputs of the grid's procedure, in order.
constexpr const char *SaidasGrelha[] = {"@OutrosImpostos_ComIva", "@OutrosImpostos_ValIva", "@OutrosImpostos_SemIva"};

db::StatementResult valoresGrelha(db::ProcedureCall &call)
{
    db::BoundParameter *identifica = nullptr;
    std::array<db::BoundParameter *, 3> saidas{};
    for (db::BoundParameter &p : call.parameters) {
        if (p.direction == db::ParameterDirection::ReturnValue)
            p.value = 0;
        else if (p.name.compare(QLatin1String("@Identifica"), Qt::CaseInsensitive) == 0)
            identifica = &p;
        for (size_t i = 0; i < saidas.size(); ++i)
            if (p.name.compare(QLatin1String(SaidasGrelha[i]), Qt::CaseInsensitive) == 0)
                saidas[i] = &p;
    }
    std::vector<db::BoundParameter> valores(1);
    valores[0].value = identifica ? identifica->value : Variant::null();
    // A supplier's taxes count only when processed, as in the document's.
    db::StatementResult r = call.session.execute(
        QStringLiteral("select IsNull(Sum(Case When IsNull(TabIVA,'')<>'' Then Imposto Else 0 End),0),"
                       "IsNull(Sum(Case When IsNull(TabIVA,'')<>'' Then ValorIVA Else 0 End),0),"
                       "IsNull(Sum(Case When IsNull(TabIVA,'')='' Then Imposto Else 0 End),0) "
                       "from ImpostosMovProduto where Identifica=? and (IsNull(CliFor,'')<>'F' or Processa='S')"),
        valores);
    std::vector<Variant> linha;
    if (!r.resultSets.empty() && r.resultSets.front()->fetch(linha))
        for (size_t i = 0; i < saidas.size() && i < linha.size(); ++i)
            if (saidas[i])
                saidas[i]->value = linha[i].isNull() ? Variant(Currency()) : Variant(linha[i].toCurrency());
    return {};
}

} // namespace impostos_lancados

void Impostos::Actualiza_Produto_ImpostosMovProduto_HistoricoGuias(qint32 lngNumRegisto_MovProduto)
{
    using namespace impostos_lancados;
    const ado::Connection &conn = gConnEmpresa();
    const auto g = linha(conn,
                         QStringLiteral("Select Codigo,CliFor,Terceiro,Identifica,Tipo,Numero,Ano,NumRegisto from "
                                        "HistoricoGuias With (NoLock) where NumRegisto=?"),
                         {Variant(lngNumRegisto_MovProduto)});
    if (!g)
        return;
    executa(conn,
            QStringLiteral("Delete from ImpostosMovProduto where Tipo=? and Numero=? and Ano=? and CliFor=? "
                           "and Terceiro=? and Identifica=? and Produto=?"),
            {g->at(Tipo), g->at(Numero), g->at(Ano), g->at(CliFor), g->at(Terceiro), g->at(Identifica),
             g->at(Codigo)});
    // No window messages between the delete and the new rows: a handler
    // would see the line without its taxes.
    ado::Connection nenhuma;
    CalculaImposto(texto(g->at(CliFor)), texto(g->at(Terceiro)), texto(g->at(Codigo)),
                   QStringLiteral("HistoricoGuias"), g->at(NumRegisto).toLong(), texto(g->at(Identifica)),
                   texto(g->at(Tipo)), texto(g->at(Numero)), texto(g->at(Ano)), nenhuma);
}

bool Impostos::Ver_Se_Tem_Impostos_Lancados(const QString &strProduto, const QString &strIdentifica,
                                            const QString &strCliFor, const QString &strTerceiro,
                                            const QString &strTipo, const QString &strNumero, const QString &strAno,
                                            const QString &strSQL_Extra, ado::Connection &ConnLanc)
{
    using namespace impostos_lancados;
    if (ConnLanc.State() != ado::adStateOpen)
        ConnLanc = gConnEmpresa();
    QString sql = QStringLiteral("Select Count(NumRegisto) as MContador from ImpostosMovProduto With (NoLock) "
                                 "where Tipo=? and Numero=? and Ano=?");
    Valores valores{strTipo, strNumero, strAno};
    if (!text::isBlank(strIdentifica)) {
        sql += QStringLiteral(" and Identifica=?");
        valores << strIdentifica;
    }
    sql += QStringLiteral(" and CliFor=? and Terceiro=?");
    valores << strCliFor << strTerceiro;
    if (strCliFor == QLatin1String("F"))
        sql += QStringLiteral(" and Processa='S'");
    if (!text::isBlank(strProduto)) {
        sql += QStringLiteral(" and Produto=?");
        valores << strProduto;
    }
    // A test that cannot count counts as taxes posted.
    try {
        const auto row = linha(ConnLanc, sql + strSQL_Extra, valores);
        return !row || dinheiro(row->at(0)) > Currency();
    } catch (const std::exception &) {
        return true;
    }
}

void Impostos::OutrosImpostosMovPro_GetValoresGrelha(const QString &Identifica, Currency &ByRefImpostosComIva,
                                                     Currency &ByRefValorIva, Currency &ByRefImpostosSemIva,
                                                     ado::Connection &conn)
{
    using namespace impostos_lancados;
    ByRefImpostosComIva = ByRefValorIva = ByRefImpostosSemIva = Currency();
    try {
        ado::Command cmd;
        cmd.setActiveConnection(conn);
        cmd.setCommandText(QStringLiteral("GetOutrosImpostosMovPro_Grelha"));
        cmd.setCommandType(ado::adCmdStoredProc);
        cmd.Parameters().Append(
            cmd.CreateParameter(QStringLiteral("@RETURN_VALUE"), ado::adInteger, ado::adParamReturnValue));
        cmd.Parameters().Append(
            cmd.CreateParameter(QStringLiteral("@Identifica"), ado::adVarChar, ado::adParamInput, 50, Identifica));
        for (const char *saida : SaidasGrelha)
            cmd.Parameters().Append(
                cmd.CreateParameter(QString::fromLatin1(saida), ado::adCurrency, ado::adParamOutput));
        cmd.Execute(nullptr, ado::adExecuteNoRecords);
        // A Null output stays 0; the three are handed over together.
        Currency valores[3];
        for (int i = 0; i < 3; ++i) {
            const Variant v = cmd.Parameters(QString::fromLatin1(SaidasGrelha[i])).Value();
            if (!v.isNull() && !v.isEmpty())
                valores[i] = v.toCurrency();
        }
        ByRefImpostosComIva = valores[0];
        ByRefValorIva = valores[1];
        ByRefImpostosSemIva = valores[2];
    } catch (const std::exception &) {
        // A failed command leaves the three at 0.
    }
}

void Impostos::OutrosImpostosMovPro_GetValoresGrelha(const QString &Identifica, Currency &ByRefImpostosComIva,
                                                     Currency &ByRefValorIva, Currency &ByRefImpostosSemIva)
{
    OutrosImpostosMovPro_GetValoresGrelha(Identifica, ByRefImpostosComIva, ByRefValorIva, ByRefImpostosSemIva,
                                          gConnEmpresa());
}

void registerGetOutrosImpostosMovProGrelha(db::EmbeddedEngine &engine)
{
    engine.registerProcedure(QStringLiteral("GetOutrosImpostosMovPro_Grelha"), &impostos_lancados::valoresGrelha);
}

} // namespace wd::pricing

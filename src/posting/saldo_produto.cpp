#include "posting/saldo_produto.h"

#include "core/errors/error_reporter.h"
#include "core/session/session_state.h"
#include "core/text/vb_text.h"
#include "platform/db/ado/command.h"

namespace wd {

namespace saldo_produto_detail {

struct Chave {
    const char *parametro;
    long tamanho;
    QString ChavesSaldoProduto::*campo;
};

// Every key parameter of the procedures, in the general procedure's order.
const Chave kChaves[] = {
    {"@Produto", 15, &ChavesSaldoProduto::Produto},        {"@Armazem", 3, &ChavesSaldoProduto::Armazem},
    {"@Localizacao", 5, &ChavesSaldoProduto::Localizacao}, {"@Lote", 10, &ChavesSaldoProduto::Lote},
    {"@Estacao", 1, &ChavesSaldoProduto::Estacao},         {"@Sexo", 1, &ChavesSaldoProduto::Sexo},
    {"@Referencia", 20, &ChavesSaldoProduto::Referencia},  {"@Modelo", 10, &ChavesSaldoProduto::Modelo},
    {"@Cor", 10, &ChavesSaldoProduto::Cor},                {"@Tamanho", 5, &ChavesSaldoProduto::Tamanho},
    {"@Comprimento", 5, &ChavesSaldoProduto::Comprimento}, {"@Fornece", 10, &ChavesSaldoProduto::Fornece},
    {"@DataFabrico", 10, &ChavesSaldoProduto::DataFabrico}, {"@DataValidade", 10, &ChavesSaldoProduto::DataValidade},
};

const Chave &chave(const char *parametro)
{
    for (const Chave &c : kChaves)
        if (qstrcmp(c.parametro, parametro) == 0)
            return c;
    Q_UNREACHABLE();
}

// The key parameters of each procedure, after RETURN_VALUE and before @Existencia.
QList<const char *> parametrosDe(const QString &procedimento)
{
    if (procedimento == QLatin1String("SaldoProduto"))
        return {"@Produto", "@Armazem", "@Localizacao", "@Lote", "@Estacao", "@Sexo", "@Referencia", "@Modelo",
                "@Cor", "@Tamanho", "@Comprimento", "@Fornece"};
    if (procedimento == QLatin1String("SaldoProduto_Pro"))
        return {"@Produto"};
    if (procedimento == QLatin1String("SaldoProduto_ProLote"))
        return {"@Produto", "@Lote"};
    if (procedimento == QLatin1String("SaldoProduto_ProArm"))
        return {"@Produto", "@Armazem"};
    if (procedimento == QLatin1String("SaldoProduto_ProArmLoc"))
        return {"@Produto", "@Armazem", "@Localizacao"};
    if (procedimento == QLatin1String("SaldoProduto_ProArmLote"))
        return {"@Produto", "@Armazem", "@Lote"};
    if (procedimento == QLatin1String("SaldoProduto_ProArmLocLote"))
        return {"@Produto", "@Armazem", "@Localizacao", "@Lote"};
    return {"@Produto", "@Armazem", "@Localizacao", "@Lote", "@DataFabrico", "@DataValidade"};
}

bool dada(const QString &valor)
{
    return !text::isBlank(valor);
}

bool ehVariante(const Chave &c)
{
    return c.campo == &ChavesSaldoProduto::Estacao || c.campo == &ChavesSaldoProduto::Sexo
           || c.campo == &ChavesSaldoProduto::Referencia || c.campo == &ChavesSaldoProduto::Modelo
           || c.campo == &ChavesSaldoProduto::Cor || c.campo == &ChavesSaldoProduto::Tamanho
           || c.campo == &ChavesSaldoProduto::Comprimento || c.campo == &ChavesSaldoProduto::Fornece;
}

// The general procedure's value of a key that is not given.
QString valorPorOmissao(const Chave &c, bool blnVariante, bool blnGeral)
{
    if (!ehVariante(c))
        return QStringLiteral("%");
    const bool fornece = c.campo == &ChavesSaldoProduto::Fornece;
    if (blnGeral)
        return fornece ? QStringLiteral("%") : QString();
    if (blnVariante)
        return {};
    return QStringLiteral("%");
}

} // namespace saldo_produto_detail

QString procedimentoSaldoProduto(const ChavesSaldoProduto &c, bool blnGeral)
{
    using namespace saldo_produto_detail;
    const bool variantes = dada(c.Estacao + c.Sexo + c.Referencia + c.Modelo + c.Cor + c.Tamanho + c.Comprimento
                                + c.Fornece);
    if (blnGeral || variantes)
        return QStringLiteral("SaldoProduto");
    const bool a = dada(c.Armazem);
    const bool l = dada(c.Localizacao);
    const bool t = dada(c.Lote);
    if (!a)
        return l ? QStringLiteral("SaldoProduto") : t ? QStringLiteral("SaldoProduto_ProLote") : QStringLiteral("SaldoProduto_Pro");
    if (!l)
        return t ? QStringLiteral("SaldoProduto_ProArmLote") : QStringLiteral("SaldoProduto_ProArm");
    if (!t)
        return QStringLiteral("SaldoProduto_ProArmLoc");
    return dada(c.DataFabrico) && dada(c.DataValidade) ? QStringLiteral("SaldoProduto_ProArmLocLote_DtFabricoValidade")
                                                       : QStringLiteral("SaldoProduto_ProArmLocLote");
}

Currency SaldoProdutoSemAviso(const ChavesSaldoProduto &chaves, ado::Connection &conn, bool blnVariante,
                              bool blnGeral)
{
    using namespace saldo_produto_detail;
    if (conn.ConnectionString().isEmpty())
        conn = gConnEmpresa();
    if (conn.State() != ado::adStateOpen)
        conn.Open();
    if (text::isBlank(chaves.Produto))
        return {};
    const QString procedimento = procedimentoSaldoProduto(chaves, blnGeral);
    const bool geral = procedimento == QLatin1String("SaldoProduto");
    ado::Command cmd;
    cmd.setActiveConnection(conn);
    cmd.setCommandText(procedimento);
    cmd.setCommandType(ado::adCmdStoredProc);
    cmd.Parameters().Append(
        cmd.CreateParameter(QStringLiteral("RETURN_VALUE"), ado::adInteger, ado::adParamReturnValue));
    for (const char *nome : parametrosDe(procedimento)) {
        const Chave &c = chave(nome);
        const QString &valor = chaves.*(c.campo);
        const bool usaValor = !geral || dada(valor) || c.campo == &ChavesSaldoProduto::Produto;
        cmd.Parameters().Append(cmd.CreateParameter(QString::fromLatin1(c.parametro), ado::adVarWChar,
                                                    ado::adParamInput, c.tamanho,
                                                    usaValor ? valor : valorPorOmissao(c, blnVariante, blnGeral)));
    }
    cmd.Parameters().Append(cmd.CreateParameter(QStringLiteral("@Existencia"), ado::adCurrency,
                                                ado::adParamInputOutput, 0, Variant(0)));
    cmd.Execute(nullptr, ado::adExecuteNoRecords);
    return cmd.Parameters(QStringLiteral("@Existencia")).Value().toCurrency();
}

Currency CalculaSaldoProduto(const ChavesSaldoProduto &chaves, ado::Connection &conn, bool blnVariante, bool blnGeral)
{
    try {
        return SaldoProdutoSemAviso(chaves, conn, blnVariante, blnGeral);
    } catch (const std::exception &e) {
        Erros(e, QStringLiteral("SP Saldo do Produto"), QStringLiteral("SP Saldo do Produto"));
        return {};
    }
}

namespace posting {

void instalaSaldoProduto()
{
    servicosStock().saldoProduto = [](const ChavesSaldoProduto &chaves, ado::Connection &conn, bool blnVariante,
                                      bool blnGeral) { return CalculaSaldoProduto(chaves, conn, blnVariante, blnGeral); };
}

} // namespace posting

} // namespace wd

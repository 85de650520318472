#include "rules/ravo/ravo.h"
#include "rules/ravo/ravo_reads.h"

#include "core/session/session_state.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/constants.h"
#include "platform/forms/prompt_service.h"

namespace wd {

namespace ravo_situations {

// The situation row of a code, or nothing when there is none or it cannot be read.
std::optional<QList<Variant>> situacao(const QString &codigo)
{
    return ravo_reads::firstRowIfAny(
        QStringLiteral("Select Descricao,Movimenta,NotaBloqueio from TabSituacao With (NoLock) where codigo=")
            + db::sqlQuote(codigo),
        gConnEmpresa());
}

// Only Movimenta 0 blocks; Null, 1, -1 and any other value allow.
bool bloqueia(const Variant &movimenta)
{
    try {
        return !movimenta.isNull() && !movimenta.isEmpty() && movimenta.toDouble() == 0.0;
    } catch (...) {
        return false;
    }
}

QString textoBloqueio(const QString &codigo, const Variant &descricao, const QString &nota)
{
    return QStringLiteral("Situação -> ") + codigo + u'-' + descricao.toStringOrEmpty() + QStringLiteral("\r\r") + nota;
}

} // namespace ravo_situations

QString Ravo::NotaBloqueioDefeito(const QString &strTabela)
{
    const QString t = strTabela.toUpper();
    if (t == QLatin1String("TABIVA"))
        return QStringLiteral("[ Tabela de IVA ]");
    if (t == QLatin1String("TABTIPOMOV"))
        return QStringLiteral("[ Tabela de Tipos de Movimento ]");
    if (t == QLatin1String("SELKITASSINATURAS"))
        return QStringLiteral("[ Contrato de Assinaturas ]");
    if (t == QLatin1String("FORNECE"))
        return QStringLiteral("[ Fichas de Fornecedores ]");
    if (t == QLatin1String("CLIENTES"))
        return QStringLiteral("[ Fichas de Clientes ]");
    if (t == QLatin1String("PRODUTOS"))
        return QStringLiteral("[ Fichas de Produtos ]");
    return {};
}

bool Ravo::Situacao_bln(const QString &strTabela, QString &strCampoSit, const QString &strAnd_SQL,
                        bool blnMostraMensagens, const QString &strTitulo)
{
    using namespace ravo_situations;
    strCampoSit = strCampoSit.trimmed();
    if (strCampoSit.isEmpty())
        strCampoSit = QStringLiteral("Situacao");
    // Table and column are the program's own names; strAnd_SQL is program text.
    const auto registo = ravo_reads::firstRowIfAny(QStringLiteral("Select ") + strCampoSit + QStringLiteral(" from ")
                                                       + strTabela
                                                       + QStringLiteral(" With (NoLock) where NumRegisto>0 ")
                                                       + strAnd_SQL,
                                                   gConnEmpresa());
    if (!registo)
        return true;
    const QString codigo = registo->value(0).toStringOrEmpty();
    const auto sit = situacao(codigo);
    if (!sit || !bloqueia(sit->value(1)))
        return true;
    const Variant notaGuardada = sit->value(2);
    QString nota;
    if (!notaGuardada.isNull())
        nota = notaGuardada.toStringOrEmpty().trimmed().isEmpty() ? NotaBloqueioDefeito(strTabela)
                                                                  : notaGuardada.toStringOrEmpty();
    if (blnMostraMensagens)
        forms::msgBox(textoBloqueio(codigo, sit->value(0), nota), forms::vbCritical, strTitulo);
    return false;
}

bool Ravo::SituacaoCodigo_bln(const QString &strSituacao, bool blnMostraMensagens, QString &strMensagem)
{
    using namespace ravo_situations;
    const auto sit = situacao(strSituacao);
    if (!sit || !bloqueia(sit->value(1)))
        return true;
    const QString nota = sit->value(2).toStringOrEmpty();
    if (!nota.trimmed().isEmpty())
        strMensagem = nota;
    if (blnMostraMensagens)
        forms::msgBox(textoBloqueio(strSituacao, sit->value(0), strMensagem), forms::vbCritical,
                      QStringLiteral("<< Controlo da Situação do Registo >>"));
    return false;
}

bool Ravo::Ver_Se_Pode_EliminaProdutoSelkit(bool blnPublicidade, const QString &strProdutoSelkit)
{
    const QString sql = blnPublicidade
                            ? QStringLiteral("Select * from SelkitPublicidadeProdutos With (NoLock) where ProdutoPub=")
                            : QStringLiteral("Select * from SelkitAssinaturasProdutos With (NoLock) where ProdutoAss=");
    ado::Recordset rs;
    rs.Open(sql + db::sqlQuote(strProdutoSelkit), gConnEmpresa());
    if (rs.Eof()) {
        rs.Close();
        return true;
    }
    const QString contrato = rs(QStringLiteral("NumContrato")).Value().toStringOrEmpty();
    rs.Close();
    forms::msgBox(QStringLiteral("A T E N Ç Ã O\r")
                      + (blnPublicidade ? QStringLiteral("Produto Já Integrado Em Publicidade -> (Contrato nº ")
                                        : QStringLiteral("Produto Já Integrado Em Assinaturas -> (Contrato nº "))
                      + contrato + QStringLiteral(")\rNão pode Eliminar"),
                  forms::vbCritical);
    return false;
}

} // namespace wd

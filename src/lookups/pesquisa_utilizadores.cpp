#include "core/session/session_state.h"
#include "lookups/lookup_engine.h"
#include "lookups/pesquisa_tabelas.h"
#include "platform/forms/form_registry.h"
#include "platform/runtime/rt_error.h"
#include "rules/ravo/ravo.h"
#include "ui/search/wpesquisa_nova.h"

#include <QScopeGuard>

namespace wd::lookups {

namespace pesquisa_utilizadores {

DefinicaoPesquisa definicao()
{
    DefinicaoPesquisa d;
    d.tabela = QStringLiteral("Utilizador");
    d.colunaDescricao = d.campoBarra = QStringLiteral("Login");
    d.colunasLista = QStringLiteral("Código,1200/Login,7000/");
    d.selectGrelha = QStringLiteral("Select Codigo,Login from Utilizador With (NoLock) ");
    d.validacao = QStringLiteral("Select Codigo,Login from Utilizador Where NumRegisto>0 ");
    d.campos = camposPesquisa({{"Codigo", "Código"}, {"Login", "Login"}});
    d.preparacao = zerar(2);
    d.mensagem = QStringLiteral("Utilizador Inexistente");
    return d;
}

bool comPrefixo(const QString &t) { return t.startsWith(QLatin1Char('\\')) || t.startsWith(QLatin1Char('/')); }

// The user list is shown only to a login the server has accepted, or in a
// session that has a user: before that anyone at the login window could
// list every user.
bool podeListar()
{
    return sessionState().loginVerificado || !gUtilizador().trimmed().isEmpty();
}

} // namespace pesquisa_utilizadores

void PesquisaTabelas::Utilizadores(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse,
                                   SqlAdicional strSQL_Adicional, const QString &strDefault_Label, Ligacao Connectta)
{
    using namespace pesquisa_utilizadores;
    static const DefinicaoPesquisa d = definicao();
    ChamadaPesquisa chamada(TXTtext, lblLabel, *Mostra_Browse, *strSQL_Adicional, strDefault_Label);
    chamada.ligacao = ligacaoOuEmpresa(*Connectta);
    if (!podeListar())
        return;
    MotorPesquisa motor(d, chamada);
    if (!TXTtext) {
        // The key and the field from the label; only the label is written.
        *Mostra_Browse = true;
        motor.modoDe(textoDe(lblLabel));
        motor.campoPorDefeito();
        motor.grelha();
        motor.etiquetaPorDefeito();
        return;
    }
    motor.apara();
    if (!comPrefixo(textoDe(TXTtext)) && comPrefixo(textoDe(lblLabel)))
        *Mostra_Browse = true;
    motor.continua();
}

QString PesquisaTabelas::Utilizadores_SQL(const QString &strServer)
{
    ado::Connection conn;
    const auto fecha = qScopeGuard([&conn] { fechaLigacao(conn); });
    QString password = gPasswordSQL();
    QString tipo = gTipoAutenticacao();
    if (!gRavo().Abre_Connexao(conn, strServer, QStringLiteral("Master"), gLoginSQL(), password, QString(), tipo, 120, 10,
                               false))
        return {};
    static const QList<QStringList> campos = camposPesquisa({{"LoginName", "Nome do Utilizador"}});
    QList<Variant> &arr = arrRetornoPesquisa;
    try {
        forms::global<ui::WPesquisaNOVA>().Pesquisa(QString(), QStringLiteral("LoginName"),
                                                    QStringLiteral("Nome do Utilizador,8200/"),
                                                    QStringLiteral("Sp_HelpLogins"), QStringLiteral("Sp_HelpLogins"),
                                                    QString(), QString(), campos, arr, &conn);
    } catch (const RtError &) {
    }
    return arr.value(1).toStringOrEmpty();
}

} // namespace wd::lookups

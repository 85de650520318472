// Whether an exchange code is in use, the activity alert, and the handheld
// data still pending.

#include "exchange/quelt_com_net.h"

#include "core/lookup/field_lookup.h"
#include "core/session/session_state.h"
#include "core/text/vb_text.h"
#include "exchange/checks/janela_alerta.h"
#include "exchange/posting/ligacao_troca.h"
#include "exchange/reads/leitura.h"

#include <QDebug>

namespace wd::exchange {

namespace verificacoes_cpp {
namespace {

bool haLinha(const ado::Connection &conn, const QString &sql, const QStringList &chaves)
{
    return !leitura(conn, sql, chaves).Eof();
}

QString proprioCodigo()
{
    return LeCampoTabela(QStringLiteral("QueltComNet_Config"), QStringLiteral("Codigo"), {}, {}, {}, gConnEmpresa());
}

// A message of the transaction from the partner to the company not yet processed.
bool pendenteNaCaixaDeEntrada(const QString &parceiro, const QString &tipo)
{
    const QString proprio = proprioCodigo();
    LigacaoTroca troca(false);
    if (!troca.aberta())
        return false;
    return haLinha(troca.conn(),
                   QStringLiteral("Select numregisto from FicheirosRecebe With (NoLock) where Emissor=? and "
                                  "Receptor=? and Tipo=? and Processada='N'"),
                   {parceiro, proprio, tipo});
}

} // namespace
} // namespace verificacoes_cpp

bool QueltComNet::Ver_Se_Existe_Entidade_bln(const QString &strCodigoQEM)
{
    using namespace verificacoes_cpp;
    if (text::isBlank(strCodigoQEM))
        return false;
    for (const char *tabela : {"Clientes", "Fornece", "Delegados"})
        if (haLinha(gConnEmpresa(),
                    QStringLiteral("Select NumRegisto from %1 With (NoLock) where ID_QueltComNet=? and "
                                   "ID_QueltComNet<>''")
                        .arg(QLatin1String(tabela)),
                    {strCodigoQEM}))
            return true;
    // A ten-character code may be a customer's or a supplier's own code.
    if (strCodigoQEM.size() != 10)
        return false;
    for (const char *tabela : {"Clientes", "Fornece"})
        if (haLinha(gConnEmpresa(),
                    QStringLiteral("Select NumRegisto from %1 With (NoLock) where Codigo=?").arg(QLatin1String(tabela)),
                    {strCodigoQEM}))
            return true;
    return false;
}

void QueltComNet::Actividade()
{
    using namespace verificacoes_cpp;
    try {
        if (text::isBlank(proprioCodigo()))
            return;
        LigacaoTroca troca(false);
        if (!troca.aberta())
            return;
        // Any company's flagged row counts.
        const ado::Recordset rs = leitura(troca.conn(),
                                          QStringLiteral("Select Erro_Comunicacao_Descricao from Actividade With "
                                                         "(NoLock) where Erro_Comunicacao=1 order by NumRegisto"),
                                          {});
        if (!m_janelaAlerta)
            return;
        if (rs.Eof()) {
            m_janelaAlerta->descarrega();
            return;
        }
        if (!m_janelaAlerta->carregada())
            m_janelaAlerta->mostra();
        m_janelaAlerta->textos(QStringLiteral("Favor de verificar o sistema QEM"), rs(0).Value().toStringOrEmpty());
    } catch (const std::exception &e) {
        // A failing step leaves the alert as it was.
        qDebug() << "Actividade:" << e.what();
    }
}

bool QueltComNet::VerRecibosPendentes(const QString &strClienteVendedor)
{
    using namespace verificacoes_cpp;
    const QString vendedor = LeCampoTabela(QStringLiteral("Clientes"), QStringLiteral("Vendedor"),
                                           QStringLiteral("Codigo"), strClienteVendedor, {}, gConnEmpresa());
    const QString parceiro = LeCampoTabela(QStringLiteral("Clientes"), QStringLiteral("ID_QueltComNet"),
                                           QStringLiteral("Codigo"), strClienteVendedor, {}, gConnEmpresa());
    if (haLinha(gConnEmpresa(),
                QStringLiteral("Select NumRegisto from PDA_Recibos With (NoLock) where Vendedor=? and "
                               "isnull(Processado,'')<>'S' and isnull(EnviadoQEM,'')<>'S'"),
                {vendedor}))
        return true;
    return pendenteNaCaixaDeEntrada(parceiro, QStringLiteral("5015"));
}

bool QueltComNet::VerVetPendentes(const QString &strClienteVendedor, const QString &strUtilizador)
{
    using namespace verificacoes_cpp;
    const QString parceiro = LeCampoTabela(QStringLiteral("Clientes"), QStringLiteral("ID_QueltComNet"),
                                           QStringLiteral("Codigo"), strClienteVendedor, {}, gConnEmpresa());
    if (haLinha(gConnEmpresa(),
                QStringLiteral("Select NumRegisto from Vet_MovCliente where isnull(Integrado,'')<>'S' and "
                               "Utilizador=?"),
                {strUtilizador}))
        return true;
    return pendenteNaCaixaDeEntrada(parceiro, QStringLiteral("5026"));
}

} // namespace wd::exchange

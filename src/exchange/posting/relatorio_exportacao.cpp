#include "exchange/posting/relatorio_exportacao.h"

namespace wd::exchange {

void RelatorioExportacao::comeca(const QString &linha)
{
    m_linhas.clear();
    m_cor = Cor::Azul;
    acrescenta(linha);
}

void RelatorioExportacao::acrescenta(const QString &linha)
{
    m_linhas += linha + QStringLiteral("\r\n");
    mudou();
}

void RelatorioExportacao::recusa(const QString &linha)
{
    m_cor = Cor::Vermelho;
    acrescenta(linha);
}

void RelatorioExportacao::mostraMensagem(const QString &mensagem)
{
    m_mensagem = mensagem;
    mudou();
}

void RelatorioExportacao::mudou() const
{
    if (m_observador)
        m_observador();
}

} // namespace wd::exchange

// Transactions 4900, 0005 and 0006: a free text or a list of rows to a
// customer, supplier or delegate.

#include "exchange/quelt_com_net.h"

#include "core/text/vb_text.h"
#include "exchange/format/escrita_mensagem.h"
#include "exchange/texts/receptor_entidade.h"

namespace wd::exchange {

QString QueltComNet::Gera_Transaccao_4900_str(QString &emissor, QString &receptor, QString &strTexto,
                                              QString &strCodigoEntidade, QString &strCliFor)
{
    receptorDoTipo(receptor, strCliFor, strCodigoEntidade);
    EscritaMensagem m(*this);
    cabecalhoEncaminhamento(m, emissor, receptor, QStringLiteral("4900"));
    m.brancos(11).quebraLinha().textoLivre(strTexto, Origem::argumento(QStringLiteral("strTexto")));
    return m.tira();
}

QString QueltComNet::Gera_Transaccao_0005_str(QString &emissor, QString &receptor, QString &strCodigoEntidade,
                                              QString &strCliFor)
{
    return listaEntidade(QStringLiteral("0005"), 7, emissor, receptor, strCodigoEntidade, strCliFor);
}

QString QueltComNet::Gera_Transaccao_0006_str(QString &emissor, QString &receptor, QString &strCodigoEntidade,
                                              QString &strCliFor)
{
    return listaEntidade(QStringLiteral("0006"), 16, emissor, receptor, strCodigoEntidade, strCliFor);
}

QString QueltComNet::listaEntidade(const QString &codigo, int ultimoSubItem, QString &emissor, QString &receptor,
                                   const QString &entidade, const QString &cliFor)
{
    if (m_lista.isEmpty())
        return {};
    // The count and the row number are 16-bit, the number past the last row too.
    verificaTamanhoLista(m_lista, 32766, codigo);
    receptorDoTipo(receptor, cliFor, entidade);
    EscritaMensagem m(*this);
    cabecalhoEncaminhamento(m, emissor, receptor, codigo);
    m.brancos(10).quebraLinha();
    // 0006 leaves out the rows without a text; 0005 writes them all.
    const bool saltaSemTexto = codigo == QLatin1String("0006");
    for (qsizetype i = 0; i < m_lista.size(); ++i) {
        const LinhaLista &linha = m_lista.at(i);
        if (saltaSemTexto && text::isBlank(linha.texto))
            continue;
        escreveLinhaLista(m, linha, int(i + 1), ultimoSubItem);
        m.quebraLinha();
    }
    return m.tira();
}

} // namespace wd::exchange

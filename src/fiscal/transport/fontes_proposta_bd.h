#pragma once

// The rows of the proposal read from the company database: the dialog's
// connection for everything but the maintenance program's works movements.

#include "fiscal/transport/proposta_transporte.h"
#include "platform/db/ado/connection.h"

namespace wd::fiscal {

class FontesPropostaBD : public FontesProposta {
public:
    // The document (type, number, year) and its header table.
    FontesPropostaBD(ado::Connection conn, ado::Connection connManutencao, QString tipo, QString numero, QString ano,
                     QString tabelaCabecalho);

    std::optional<LinhaFonte> cabecalho() override;
    std::optional<LinhaFonte> armazem(const QString &codigo) override;
    QString encomendaDasLinhas() override;
    std::optional<LinhaFonte> encomendaEDI(const QString &numero, const QString &cliFor) override;
    QString guiaDaObra(const QString &numObra, int sinal) override;
    std::optional<LinhaFonte> transporteDaGuia(const QString &tipo, const QString &numero) override;
    std::optional<LinhaFonte> transporteDaObraManutencao(const QString &numObra, const QString &terceiro) override;
    std::optional<LinhaFonte> entidade(const QString &tabela, const QString &codigo) override;
    std::optional<LinhaFonte> polo(const QString &codigo) override;
    QString distritoPostal(const QString &codigo) override;
    QString ultimaExpedicao(const QString &cliente) override;

private:
    ado::Connection m_conn;
    ado::Connection m_connManutencao;
    QString m_tipo, m_numero, m_ano, m_tabelaCabecalho;
};

// " Where Tipo=... and Numero=... and Ano=..." of a document, quoted.
QString condicaoDocumento(const QString &tipo, const QString &numero, const QString &ano);

// The first row of a select as texts by column name (dates as
// "yyyy-mm-ddTHH:mm:ss"); nothing for no row or a failing read.
std::optional<LinhaFonte> primeiraLinha(const ado::Connection &conn, const QString &sql);

} // namespace wd::fiscal

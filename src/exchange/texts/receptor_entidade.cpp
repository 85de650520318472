/*
 * Turns the entity's kind into a table name, reads the entity's exchange code from that table into
 * the caller's string, and then passes that string to verificaPagina.
 */
#include "exchange/texts/receptor_entidade.h"

#include "core/lookup/field_lookup.h"
#include "core/session/session_state.h"
#include "exchange/documents/partes_documento.h"

namespace wd::exchange {

void receptorDoTipo(QString &receptor, const QString &cliFor, const QString &entidade)
{
    QString tabela;
    if (cliFor == QLatin1String("C"))
        tabela = QStringLiteral("Clientes");
    else if (cliFor == QLatin1String("F"))
        tabela = QStringLiteral("Fornece");
    else if (cliFor == QLatin1String("D"))
        tabela = QStringLiteral("Delegados");
    else
        return;
    receptor =
        LeCampoTabela(tabela, QStringLiteral("ID_QueltComNet"), QStringLiteral("Codigo"), entidade, {}, gConnEmpresa());
    // The origin is built from the same table and entity as the read above, so both refer to the
    // same entity.
    verificaPagina(receptor, origemReceptor(tabela, entidade));
}

} // namespace wd::exchange

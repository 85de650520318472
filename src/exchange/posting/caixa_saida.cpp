/*
 * Adds one message to the outbox table FicheirosEnviar, and checks beforehand that an attachment
 * can be read. The row is filled in a new record and saved by a single Update; an exception on the
 * way cancels the record and goes on to the caller.
 */
#include "exchange/posting/caixa_saida.h"

#include "core/ediv/ediv.h"
#include "core/session/session_state.h"
#include "platform/db/ado/recordset.h"
#include "platform/runtime/rt_error.h"
#include "rules/ravo/ravo.h"

#include <QFileInfo>

namespace wd::exchange {

void verificaAnexo(const QString &caminho, const QString &argumento)
{
    // Backslashes become slashes so that the path also resolves where they are no separator; the
    // error still shows the path as given.
    const QFileInfo ficheiro(QString(caminho).replace(u'\\', u'/'));
    if (!ficheiro.isFile() || !ficheiro.isReadable())
        throw RtError(rterr::FileNotFound,
                      QStringLiteral("O ficheiro %1 (%2) não existe ou não se pode ler: a mensagem não foi enviada.")
                          .arg(caminho, argumento));
}

void acrescentaCaixaSaida(const ado::Connection &troca, const LinhaCaixaSaida &linha)
{
    // Read before the record is begun, so a failure here leaves nothing to cancel.
    const Date dataSys = gRavo().Get_DataSysServer(troca);
    ado::Recordset rs;
    // The condition matches no row: the recordset is opened for its columns alone, without loading
    // the outbox.
    rs.Open(QStringLiteral("Select * from FicheirosEnviar where 1=0"), troca, ado::adOpenDynamic,
            ado::adLockOptimistic);
    rs.AddNew();
    try {
        const auto poe = [&](const char *coluna, const Variant &valor) {
            rs(QString::fromLatin1(coluna)).setValue(valor);
        };
        poe("Emissor", linha.emissor);
        poe("Contribuinte", linha.contribuinte);
        poe("Receptor", linha.receptor);
        poe("Data", linha.data);
        poe("NumDocumento", linha.numDocumento);
        poe("Tipo", linha.tipo);
        poe("Conteudo", linha.conteudo);
        poe("Enviada", QStringLiteral("N"));
        poe("EnviadaData", QString());
        poe("EnviadaNomeFicheiro", QString());
        poe("Modulo", Variant::fromInteger(2));
        poe("DataEntrega", QString());
        poe("HoraEntrega", QString());
        poe("Utilizador", gUtilizador());
        poe("Resposta", Variant::fromInteger(0));
        poe("DataSys", dataSys);
        poe("Tentativas", Variant::fromInteger(0));
        poe("NomeFicheiro1", linha.nomeFicheiro1);
        poe("NomeFicheiro2", linha.nomeFicheiro2);
        // Without a path the column is not touched at all.
        if (!linha.anexo1.isEmpty()) {
            ado::Field anexo = rs(QStringLiteral("Anexo1"));
            gEDiv().FileToBlob(linha.anexo1, anexo, 1048576);
        }
        if (!linha.anexo2.isEmpty()) {
            ado::Field anexo = rs(QStringLiteral("Anexo2"));
            gEDiv().FileToBlob(linha.anexo2, anexo, 1048576);
        }
        rs.Update();
    } catch (...) {
        // ADO refuses to close a recordset with an edit pending, hence the cancel first.
        rs.CancelUpdate();
        rs.Close();
        throw;
    }
    rs.Close();
}

} // namespace wd::exchange

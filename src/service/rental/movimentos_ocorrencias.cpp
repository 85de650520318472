/*
 * Saves one occurrence record to MovOcorrencias, adding it or changing the row that already has
 * its process number, and then logs the action. The caller's strNumProcesso both selects the row
 * and carries back a newly drawn number. That number comes from ProximoNumProcesso, which takes no
 * lock itself, so BloqueiaNumeracaoServico has to run first in the same transaction when several
 * workstations may be adding.
 */
#include "service/rental/movimentos.h"

#include "core/logs/log_geral.h"
#include "core/session/session_state.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "rules/ravo/ravo.h"
#include "service/rental/escrita_falhada.h"

namespace wd::service::Aluguer {

// Returns the process number on success and an empty string when the write fails, so callers tell
// the two apart by the result.
QString Lanca_MovOcorrencias(ado::Connection &conn, const QString &strCaption, QString &strNumProcesso,
                             const DadosOcorrencia &dados)
{
    QString accao;
    try {
        // A blank number means a new occurrence. The number is drawn before the query because the
        // same text is searched for and then stored.
        if (strNumProcesso.trimmed().isEmpty())
            strNumProcesso = ProximoNumProcesso(conn);
        ado::Recordset rs;
        rs.Open(QStringLiteral("Select * from MovOcorrencias where NumProcesso=") + db::sqlQuote(strNumProcesso), conn,
                ado::adOpenDynamic, ado::adLockOptimistic);
        if (rs.Eof()) {
            // The number and the registration date and hour are set just on a new row; changing an
            // existing occurrence leaves them as first stored.
            rs.AddNew();
            rs(QStringLiteral("NumProcesso")).setValue(strNumProcesso);
            rs(QStringLiteral("DataRegisto")).setValue(dados.dataRegisto);
            rs(QStringLiteral("HoraRegisto")).setValue(dados.horaRegisto);
            accao = QStringLiteral("N");
        } else {
            accao = QStringLiteral("A");
        }
        const auto escreve = [&rs](const char *coluna, const QString &valor) {
            rs(QString::fromLatin1(coluna)).setValue(valor);
        };
        escreve("Cliente", dados.cliente);
        escreve("NumContrato", dados.numContrato);
        escreve("Polo", dados.polo);
        escreve("Tecnico", dados.tecnico);
        escreve("PoloIntervencao", dados.poloIntervencao);
        escreve("Ocorrencia", dados.ocorrencia);
        escreve("Responsavel", dados.responsavel);
        escreve("Contactos", dados.contactos);
        escreve("Observacao", dados.observacao);
        escreve("Intervencao", dados.intervencao);
        escreve("DataSaidaTecPolo", dados.dataSaidaTecPolo);
        escreve("HoraSaidaTecPolo", dados.horaSaidaTecPolo);
        escreve("DataChegadaTecCli", dados.dataChegadaTecCli);
        escreve("HoraChegadaTecCli", dados.horaChegadaTecCli);
        escreve("DataSaidaTecCli", dados.dataSaidaTecCli);
        escreve("HoraSaidaTecCli", dados.horaSaidaTecCli);
        escreve("DataConclusao", dados.dataConclusao);
        escreve("HoraConclusao", dados.horaConclusao);
        escreve("NumProcessoReclamado", dados.numProcessoReclamado);
        escreve("Utilizador", gUtilizador());
        rs(QStringLiteral("DataSys")).setValue(gRavo().Get_DataSysServer(gConnEmpresa()));
        rs.Update();
        rs.Close();
    } catch (...) {
        // The failure is reported here and goes no further as an exception, so the caller must
        // look at the empty result before committing its transaction.
        reportaEscritaFalhada(strCaption, QStringLiteral("Lanca_MovOcorrencias"));
        return {};
    }
    QString utilizador = gUtilizador();
    bool forcar = false;
    // Reached after a successful Update, with accao "N" for an added row and "A" for a changed
    // one.
    RegistaLogGeral(QStringLiteral("TB"), accao, {}, {}, dados.dataRegisto.left(4), {}, dados.cliente,
                    QStringLiteral("Nº ") + strNumProcesso + QStringLiteral(" // Pólo: ") + dados.polo, strCaption,
                    Currency(), utilizador, conn, forcar);
    return strNumProcesso;
}

} // namespace wd::service::Aluguer

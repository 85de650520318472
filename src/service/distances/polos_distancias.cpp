/*
 * Keeps TabPolosDistancias in step with one pole of TabPolos. The pole's own type is read first,
 * then the other poles, and each of those is handled in turn: its pair is deleted when both ends
 * are customers, left alone when it is already stored, or inserted with a freshly asked distance.
 * A pair is stored in one direction, so lookups and deletions have to cover both.
 */
#include "service/distances/polos_distancias.h"

#include "core/session/session_state.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "service/rental/aluguer.h"

#include <QList>

namespace wd::service {

namespace {

struct PoloLido {
    QString codigo;
    QString tipo;
};

// The type is compared exactly, letter case included.
const QString &tipoCliente()
{
    static const QString t = QStringLiteral("Cliente");
    return t;
}

// Closes the recordset before returning, so callers can write on the same connection while walking
// the list.
QList<PoloLido> lePolos(const QString &sql)
{
    QList<PoloLido> polos;
    ado::Recordset rs;
    rs.Open(sql, gConnEmpresa(), ado::adOpenForwardOnly, ado::adLockReadOnly);
    for (; !rs.Eof(); rs.MoveNext())
        polos.append({rs(QStringLiteral("Codigo")).Value().toStringOrEmpty(),
                      rs(QStringLiteral("Tipo")).Value().toStringOrEmpty()});
    rs.Close();
    return polos;
}

void executa(const QString &sql) { gConnEmpresa().Execute(sql, nullptr, ado::adExecuteNoRecords); }

// True when the pair is stored in either direction: a row (B, A) also answers for (A, B).
bool parExiste(const QString &a, const QString &b)
{
    const QString qa = db::sqlQuote(a), qb = db::sqlQuote(b);
    ado::Recordset rs;
    rs.Open(QStringLiteral("Select NumRegisto from TabPolosDistancias With (NoLock) where (PoloOrigem=") + qa
                + QStringLiteral(" and PoloDestino=") + qb + QStringLiteral(") or (PoloOrigem=") + qb
                + QStringLiteral(" and PoloDestino=") + qa + QStringLiteral(") "),
            gConnEmpresa(), ado::adOpenForwardOnly, ado::adLockReadOnly);
    const bool existe = !rs.Eof();
    rs.Close();
    return existe;
}

// Removes one direction; the caller calls it twice, with the ends swapped, to clear a pair.
void apagaPar(const QString &origem, const QString &destino)
{
    executa(QStringLiteral("Delete from TabPolosDistancias Where PoloOrigem=") + db::sqlQuote(origem)
            + QStringLiteral(" and PoloDestino=") + db::sqlQuote(destino));
}

} // namespace

void CriaPolosDistancias(QString &strPoloOrigem)
{
    const QString codigo = strPoloOrigem;
    const QList<PoloLido> proprio =
        lePolos(QStringLiteral("Select * from TabPolos With (NoLock) where Codigo=") + db::sqlQuote(codigo));
    // A code with no row in TabPolos counts as not being a customer.
    const bool origemCliente = !proprio.isEmpty() && proprio.first().tipo == tipoCliente();

    // The other poles are read whole first: the pass writes on the same connection.
    const QList<PoloLido> outros =
        lePolos(QStringLiteral("Select * from TabPolos With (NoLock) where Codigo<>") + db::sqlQuote(codigo));
    for (const PoloLido &outro : outros) {
        if (origemCliente && outro.tipo == tipoCliente()) {
            apagaPar(codigo, outro.codigo);
            apagaPar(outro.codigo, codigo);
            continue;
        }
        if (parExiste(codigo, outro.codigo))
            continue;
        // Declared inside the loop so that a failed request cannot store the previous pole's
        // distance.
        qint32 distancia = 0;
        Aluguer::DistanciaEntrePolos(codigo, outro.codigo, distancia); // a failure leaves 0, stored as such
        // A customer pole always stands in PoloDestino.
        const QString &primeiro = origemCliente ? outro.codigo : codigo;
        const QString &segundo = origemCliente ? codigo : outro.codigo;
        executa(QStringLiteral("Insert into TabPolosDistancias (PoloOrigem,PoloDestino,Distancia) VALUES (")
                + db::sqlQuote(primeiro) + QStringLiteral(",") + db::sqlQuote(segundo) + QStringLiteral(",")
                + db::sqlNumber(qint64(distancia)) + QStringLiteral(")"));
    }
}

} // namespace wd::service

#pragma once

// The service records on a company of the embedded server: the program's
// tables made, the server's clock fixed, the action log on.

#include "core/logs/log_geral.h"
#include "core/schema/program_tables.h"
#include "service/rental/movimentos.h"
#include "support/company_session.h"

#include <QDateTime>

namespace wd::test {

class AluguerTest : public CompanySessionTest {
protected:
    // This program's tables are in the company already; the upgrade in SetUp finds them.
    bool withProgramTables() const override { return true; }
    void SetUp() override
    {
        CompanySessionTest::SetUp();
        actualizaTabelasPrograma(gConnEmpresa());
        engine().setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)); });
        registerMeteNoLogGeral(engine());
    }

    // A ledger row written directly (the writer is tested apart).
    static void movimento(const QString &produto, const QString &polo, const QString &data, const QString &hora,
                          const QString &mov, int sinal, const QString &quantidade = QStringLiteral("1"),
                          const QString &numProcesso = QStringLiteral("00000001"), const QString &estado = {})
    {
        exec(QStringLiteral("Insert Into MovAluguerProdutos (NumProcesso,Data,Hora,Movimento,Estado,Sinal,Quantidade,"
                            "Polo,Produto) Values ('%1','%2','%3','%4','%5',%6,%7,'%8','%9')")
                 .arg(numProcesso, data, hora, mov, estado, QString::number(sinal), quantidade, polo, produto));
    }

    static QList<QStringList> logs()
    {
        return rows(QStringLiteral("select Modulo, Accao, Ano, Produto, Terceiro, Observa, Descricao, Utilizador "
                                   "from LogGeral order by NumRegisto"));
    }
};

} // namespace wd::test

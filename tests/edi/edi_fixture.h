/*
 * Gives the EDI tests a logged-in company session in which time, waits and windows are under the
 * test's control. Set-up swaps the sender's environment for callbacks into the fixture, and
 * tear-down puts the former one back before the session is closed. In between, tests drive the
 * sender through the global object and read the results from the report window, the tables or the
 * files.
 */
#pragma once

// A company with the EDI tables, a session logged into it, the sender's
// clock fixed at 2024-03-07 14:05:09, its waits counted instead of waited,
// and the report window read back.

#include "core/session/session_state.h"
#include "edi/edi_facturacao_electronica.h"
#include "edi/sending/ambiente_envio.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/run_time.h"
#include "platform/runtime/rt_error.h"
#include "startup/menu/frm_relatorios.h"
#include "support/company_session.h"
#include "ui/dialogs/msg_informa.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <ostream>

// Found by googletest through the argument's type, so a failed comparison shows the texts
// themselves.
inline void PrintTo(const QStringList &lista, std::ostream *os)
{
    *os << '[' << lista.join(QStringLiteral(" | ")).toStdString() << ']';
}
inline void PrintTo(const QList<QStringList> &linhas, std::ostream *os)
{
    *os << '{';
    for (const QStringList &l : linhas)
        PrintTo(l, os), *os << ' ';
    *os << '}';
}

namespace wd::test {

class EdiTest : public CompanySessionTest {
protected:
    void SetUp() override
    {
        CompanySessionTest::SetUp();
        installInformationBox();
        // The callbacks hold `this`, so they must not outlive the fixture; TearDown restores the
        // kept environment. Waits add up their argument, pauses are just counted.
        m_anterior = edi::defineAmbienteEnvio(
            {[this] { return m_agora; }, [this](int s) { m_esperas += s; }, [this] { ++m_pausas; }});
    }
    void TearDown() override
    {
        edi::defineAmbienteEnvio(std::move(m_anterior));
        forms::setMousePointer(forms::MousePointer::Default);
        forms::FormRegistry::instance().clear();
        // No event loop runs between tests, so windows left for deferred deletion are destroyed
        // here, before the session they may use ends.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CompanySessionTest::TearDown();
    }

    edi::EDI_FacturacaoElectronica &edi() { return edi::gEDI_FacturacaoElectronica(); }

    // The lines the report window holds.
    static QStringList relatorio()
    {
        if (!forms::FormRegistry::instance().find(QStringLiteral("frmRelatorios")))
            return {};
        return forms::global<startup::FrmRelatorios>().texto().split(QRegularExpression(QStringLiteral("[\r\n]+")),
                                                                     Qt::SkipEmptyParts);
    }

    // Makes folders (relative to the test's folder) and returns the first's path.
    QString pastas(const QStringList &relativas) const
    {
        // mkpath also makes missing parents, so "txt/QUELT_EDI/SEG" alone would create "txt".
        for (const QString &r : relativas)
            QDir().mkpath(tempFile(r));
        return tempFile(relativas.value(0));
    }

    static QByteArray conteudo(const QString &caminho)
    {
        QFile f(caminho);
        // The marker keeps a missing file apart from an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<em falta>");
    }

    QDateTime m_agora{QDate(2024, 3, 7), QTime(14, 5, 9)};
    int m_esperas = 0;
    int m_pausas = 0;

private:
    edi::AmbienteEnvio m_anterior;
};

} // namespace wd::test

/*
 * Runs print jobs without a real printer. SetUp replaces the factory that makes layout printers,
 * so a print started by a job reaches a recording object, which copies the request into the
 * fixture's list and notes the default queue of that moment. Tests first plant document types,
 * layouts and printer settings with the helpers, then start a job, and finally read the recorded
 * requests. The factory and the settings section are shared with later tests, so TearDown has to
 * put them back.
 */
#pragma once

// The print jobs' tests: a company session, a recording layout printer, a
// fake spooler of printers P and Q, and the settings the jobs read.

#include "../fake_spooler.h"

#include "platform/app_info.h"
#include "platform/settings/settings_store.h"
#include "printing/device/step_errors.h"
#include "printing/jobs/impressoes.h"
#include "printing/jobs/print_doc_2004.h"
#include "printing/jobs/receipt_lock.h"
#include "support/company_session.h"

#include <memory>

namespace wd::test {

// The layout printer of the tests: records what each print was given.
class RecordingPrintDoc : public printing::PrintDoc_2004 {
public:
    using PrintDoc_2004::Imprime;
    explicit RecordingPrintDoc(QList<printing::PedidoPrintDoc> &log, FakeSpooler &spooler)
        : m_log(log), m_spooler(spooler)
    {
    }
    void Imprime(printing::PedidoPrintDoc &pedido) override
    {
        // Appends a copy, so the log keeps the request as it stood at this call even if the caller
        // goes on to reuse the object.
        m_log.append(pedido);
        m_printers.append(m_spooler.defaultQueue());
    }
    // Static because the factory makes a new printer object whenever it is called and hands it
    // away; a test could not reach a list kept inside. It therefore outlives a test, and SetUp
    // must clear it.
    static inline QStringList m_printers; // the default printer at each print

private:
    QList<printing::PedidoPrintDoc> &m_log;
    FakeSpooler &m_spooler;
};

class PrintJobTest : public CompanySessionTest {
protected:
    void SetUp() override
    {
        CompanySessionTest::SetUp();
        printing::setStepErrorsReachCaller(true);
        printing::registerAppLock(engine());
        RecordingPrintDoc::m_printers.clear();
        // The lambda holds this fixture's address, so the factory must not stay installed once the
        // fixture is gone.
        m_before = printing::setPrintDoc2004Factory(
            [this] { return std::make_unique<RecordingPrintDoc>(m_printed, m_spooler.spooler()); });
    }
    void TearDown() override
    {
        printing::setPrintDoc2004Factory(std::move(m_before));
        printing::setStepErrorsReachCaller(std::nullopt);
        settings::deleteSetting(appName(), companyCode() + QStringLiteral("IMPVIAS"));
        CompanySessionTest::TearDown();
    }

    void tipo(const QString &codigo, const QString &modulo, int recibo)
    {
        exec(QStringLiteral("insert into TabTipoMov (Codigo, Descricao, Modulo, Recibo, Vias, ImpDoc, ImpDoc2Via) "
                            "values ('%1', 'Tipo %1', '%2', %3, 2, '01', '02')")
                 .arg(codigo, modulo)
                 .arg(recibo));
    }
    void layout(const QString &codigo, const QString &mainTable, const QString &anexo = {}, int recibo = 0,
                const QString &ordem = {})
    {
        // An empty anexo or ordem becomes an unquoted NULL, not an empty string: layout("01",
        // "MovCliente") inserts ('01', 'Layout 01', 'MovCliente', NULL, 0, NULL).
        exec(QStringLiteral("insert into PDocumentos (Codigo, Nome, MainTable, DocAnexo, Recibo, ordem) values "
                            "('%1', 'Layout %1', '%2', %3, %4, %5)")
                 .arg(codigo, mainTable, anexo.isEmpty() ? QStringLiteral("NULL") : u'\'' + anexo + u'\'')
                 .arg(recibo)
                 .arg(ordem.isEmpty() ? QStringLiteral("NULL") : u'\'' + ordem + u'\''));
    }
    void campo(const QString &layoutCodigo, const QString &fieldId)
    {
        exec(QStringLiteral("insert into PCampos (codigodoc, fieldid) values ('%1', '%2')").arg(layoutCodigo, fieldId));
    }
    void impressoraDoLayout(const QString &layoutCodigo, const QString &impressora)
    {
        const QString seccao = companyCode() + QStringLiteral("IMPVIAS");
        // Both values go into the section that TearDown deletes as a whole, so a new key added
        // here needs no clean-up of its own.
        settings::saveSetting(appName(), seccao, QStringLiteral("ActivaControloDocImpressora"), QStringLiteral("1"));
        settings::saveSetting(appName(), seccao, QStringLiteral("Papel_Impressora") + layoutCodigo, impressora);
    }

    // Prints type/number/year through a layout as the transport guide does.
    QString imprime(const QString &layoutCodigo, const QString &tipoDoc, bool segueAnexos = true, bool pdf = false)
    {
        // A marker text: if it comes back unchanged, the job did not set a PDF name.
        QString nomePdf = QStringLiteral("posto pelo chamador");
        printing::ImprimeDocumento(layoutCodigo, QStringLiteral("001"), tipoDoc, QStringLiteral("00000015"),
                                   QStringLiteral("2024"), Variant(Date::fromDate(QDate(2024, 3, 5))),
                                   QStringLiteral("C001"), QStringLiteral("Nome"), {}, {}, QStringLiteral("EUR"),
                                   true, false, segueAnexos, pdf, nomePdf, {}, false);
        return nomePdf;
    }
    QStringList layoutsImpressos() const
    {
        QStringList out;
        for (const printing::PedidoPrintDoc &p : m_printed)
            out << p.Config;
        return out;
    }

    QList<printing::PedidoPrintDoc> m_printed;
    // Q starts as the default, so a P in m_printers means the default was switched before that
    // print.
    ScopedFakeSpooler m_spooler{queuesPQ(), QStringLiteral("Q")};

private:
    printing::PrintDoc2004Factory m_before;
};

} // namespace wd::test

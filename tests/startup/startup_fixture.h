#pragma once

// A demo company on the embedded server, the session on it, prompts answered
// from a script and the forms deleted at the end of each test.

#include "platform/db/ado/recordset.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/prompt_service.h"
#include "platform/forms/run_time.h"
#include "platform/forms/scripted_answerer.h"
#include "core/session/session_state.h"
#include "startup/access/menu_forms.h"
#include "startup/main/session_context.h"
#include "support/company_session.h"

#include <QApplication>
#include <QCoreApplication>

namespace wd::test {

class StartupTest : public CompanySessionTest {
protected:
    bool withDemoData() const override { return true; }

    void SetUp() override
    {
        CompanySessionTest::SetUp();
        // As in a process of its own: the menu forms that an earlier test's
        // installed services registered would add their rights to this one's.
        startup::RegistoFormulariosMenu::instance().clear();
        auto &s = startup::sessaoPrograma();
        s.terminaPrograma = [this](int code) { endCodes.append(code); };
        s.aposTerminarSessao = [this] { ++logOffs; };
        conn.Open(connectionText());
    }

    void TearDown() override
    {
        forms::FormRegistry::instance().clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        forms::setMousePointer(forms::MousePointer::Default);
        startup::sessaoPrograma() = startup::SessaoPrograma();
        CompanySessionTest::TearDown();
    }

    long count(const QString &sql)
    {
        ado::Recordset rs = conn.Execute(sql);
        return rs.Fields(0).Value().toLong();
    }

    static void settle() { test::settle(); }

    ado::Connection conn;
    QList<int> endCodes;
    int logOffs = 0;
};

} // namespace wd::test

#include "startup/main/program_services.h"

#include "core/ediv/ediv.h"
#include "platform/forms/list_view.h"
#include "printing/device/pdf_delivery.h"
#include "printing/windows/w_browse_for_outlook_contacts.h"
#include "support/company_session.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace program_correio_test {

class ProgramCorreio : public wd::test::CompanySessionTest {
protected:
    // An earlier test in this process may have installed the program's
    // services already: start without mail, as the program does.
    void SetUp() override
    {
        wd::test::CompanySessionTest::SetUp();
        semCorreio();
    }
    void TearDown() override
    {
        semCorreio();
        wd::test::CompanySessionTest::TearDown();
    }
    static void semCorreio()
    {
        wd::printing::setPdfMailSender({});
        wd::printing::setPreviewMailSender({});
        wd::gEDiv().setAddressPicker({});
    }
};

// The program's start puts mail in place: the print device's and the PDF
// export dialog's deliveries by mail, and the address picker.
TEST_F(ProgramCorreio, TheProgramsServicesPutMailInPlace)
{
    ASSERT_FALSE(wd::printing::pdfMailSender());
    wd::startup::instalaServicosPrograma();
    EXPECT_TRUE(wd::printing::pdfMailSender());
    EXPECT_TRUE(wd::printing::previewMailSender());
    exec(QStringLiteral("insert into Clientes (Codigo, Descricao, Email) values ('C1', 'Alfa', 'alfa@x.pt')"));
    prompts().expectWindow(QString::fromLatin1(wd::printing::WBrowseForOutLookContacts::FormName), [](QWidget &w) {
        auto &picker = static_cast<wd::printing::WBrowseForOutLookContacts &>(w);
        ASSERT_EQ(picker.lvwContacts()->itemCount(), 1);
        picker.lvwContacts()->setChecked(1, true);
        QTest::mouseClick(picker.cmdSelecionar(), Qt::LeftButton);
    });
    EXPECT_EQ(wd::gEDiv().BrowseForOutLookContacts(true), QStringLiteral("alfa@x.pt"));
}

} // namespace program_correio_test

// The mail address picker, as EDiv.BrowseForOutLookContacts opens it: the
// customers and suppliers of the company, or the vCard address book named in
// the configuration file.

#include "core/ciphers/cipher_keys.h"
#include "core/ediv/ediv.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/list_view.h"
#include "printing/device/pdf_delivery.h"
#include "printing/mail/pdf_mail.h"
#include "printing/windows/w_browse_for_outlook_contacts.h"
#include "support/company_session.h"
#include "support/screenshot.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>

#include <gtest/gtest.h>

namespace address_picker_test {

using namespace wd;
using printing::WBrowseForOutLookContacts;

class AddressPickerTest : public test::CompanySessionTest {
protected:
    void SetUp() override
    {
        test::CompanySessionTest::SetUp();
        printing::instalaCorreio();
        exec(QStringLiteral(
            "insert into Clientes (Codigo, Descricao, Email) values ('C1', 'Zeta Lda', 'zeta@x.pt'), "
            "('C2', 'Alfa SA', 'alfa@x.pt'), ('C3', 'Sem Endereço', ''), ('C4', 'Nulo', NULL), "
            "('C5', 'Alfa SA', 'alfa2@x.pt')"));
        // The same name and address as a customer: one row; the same address under another name: a row of its own.
        exec(QStringLiteral("insert into Fornece (Codigo, Descricao, Email) values ('F1', 'Alfa SA', 'alfa@x.pt'), "
                            "('F2', 'Beta', 'alfa@x.pt')"));
    }
    void TearDown() override
    {
        gEDiv().setAddressPicker({});
        printing::setPdfMailSender({});
        printing::setPreviewMailSender({});
        QFile::remove(cipherkeys::configFilePath());
        test::CompanySessionTest::TearDown();
        forms::FormRegistry::instance().clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The picker's list as the user sees it: each row's name and address.
    static QStringList rowsOf(WBrowseForOutLookContacts &w, int nameColumn, int emailColumn)
    {
        QStringList out;
        for (int i = 1; i <= w.lvwContacts()->itemCount(); ++i)
            out << w.lvwContacts()->cellText(i, nameColumn) + QStringLiteral(" | ")
                       + w.lvwContacts()->cellText(i, emailColumn);
        return out;
    }
    // Clicks the check box of row `item` where the style draws it.
    static void tick(forms::ListView &list, int item)
    {
        const QModelIndex index = list.model()->index(item - 1, 0);
        list.scrollTo(index);
        QStyleOptionViewItem option;
        option.initFrom(&list);
        option.rect = list.visualRect(index);
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QRect box = list.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &list);
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, box.center());
    }
    void pick(const std::function<void(WBrowseForOutLookContacts &)> &drive)
    {
        prompts().expectWindow(QString::fromLatin1(WBrowseForOutLookContacts::FormName), [drive](QWidget &w) {
            auto &picker = static_cast<WBrowseForOutLookContacts &>(w);
            test::showActive(picker);
            test::settle();
            drive(picker);
        });
    }
    void addressBook(const QString &source)
    {
        const QString path = cipherkeys::configFilePath();
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write((QStringLiteral("[Correio]\nContactos=") + source + u'\n').toUtf8());
    }
};

TEST_F(AddressPickerTest, CustomersAndSuppliersDistinctInOrderTickedInListOrder)
{
    QString result = QStringLiteral("antes");
    pick([&](WBrowseForOutLookContacts &w) {
        EXPECT_EQ(w.caption(), QStringLiteral("Contactos OutLook"));
        EXPECT_EQ(rowsOf(w, 2, 3), (QStringList{QStringLiteral("Alfa SA | alfa2@x.pt"),
                                                QStringLiteral("Alfa SA | alfa@x.pt"), QStringLiteral("Beta | alfa@x.pt"),
                                                QStringLiteral("Zeta Lda | zeta@x.pt")}));
        EXPECT_EQ(w.lvwContacts()->columnText(2), QStringLiteral("Entidade"));
        test::saveScreenshot(w, QStringLiteral("wbrowseforoutlookcontacts"));
        // Ticked last row first: the result follows the list.
        tick(*w.lvwContacts(), 4);
        tick(*w.lvwContacts(), 1);
        QTest::mouseClick(w.cmdSelecionar(), Qt::LeftButton);
        EXPECT_FALSE(w.isVisible());
    });
    result = gEDiv().BrowseForOutLookContacts(true);
    EXPECT_EQ(result, QStringLiteral("alfa2@x.pt, zeta@x.pt"));
    EXPECT_FALSE(forms::isLoaded(QString::fromLatin1(WBrowseForOutLookContacts::FormName)));
}

TEST_F(AddressPickerTest, NothingTickedIsToldAndCancelGivesNothing)
{
    pick([&](WBrowseForOutLookContacts &w) {
        prompts().expectMessage(QStringLiteral("Não Seleccionou Nenhum Contacto!"), forms::vbOK);
        QTest::mouseClick(w.cmdSelecionar(), Qt::LeftButton);
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(w.lvwContacts()->hasFocus());
        // Esc on the list does not leave it.
        QTest::keyClick(w.lvwContacts(), Qt::Key_Escape);
        EXPECT_TRUE(w.isVisible());
        tick(*w.lvwContacts(), 2);
        QTest::mouseClick(w.cmdCancelar(), Qt::LeftButton);
    });
    EXPECT_EQ(gEDiv().BrowseForOutLookContacts(true), QString());
    // A double click on the list selects as the button does.
    pick([&](WBrowseForOutLookContacts &w) {
        tick(*w.lvwContacts(), 3);
        const QRect cell = w.lvwContacts()->visualRect(w.lvwContacts()->model()->index(2, 2));
        QTest::mouseClick(w.lvwContacts()->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(w.lvwContacts()->viewport(), Qt::LeftButton, {}, cell.center());
    });
    EXPECT_EQ(gEDiv().BrowseForOutLookContacts(true), QStringLiteral("alfa@x.pt"));
}

TEST_F(AddressPickerTest, TheAddressBooksContactsAndLists)
{
    const QString book = tempFile(QStringLiteral("contactos"));
    QDir().mkpath(book);
    writeTempFile(QStringLiteral("contactos/pessoas.vcf"),
                  "BEGIN:VCARD\nVERSION:3.0\nUID:u-1\nFN:Zé Silva\nEMAIL;TYPE=INTERNET:ze@x.pt\nEND:VCARD\n"
                  "BEGIN:VCARD\nVERSION:3.0\nUID:u-2\nFN:Exchange\nEMAIL;TYPE=X400:c=PT;p=Org\nEND:VCARD\n"
                  "BEGIN:VCARD\nVERSION:3.0\nUID:u-3\nFN:Ana\nEMAIL:ana@x.pt\nEND:VCARD\n");
    writeTempFile(QStringLiteral("contactos/listas.vcf"),
                  "BEGIN:VCARD\nVERSION:4.0\nKIND:group\nFN:Técnicos\nMEMBER:urn:uuid:u-1\n"
                  "MEMBER:mailto:rui@x.pt\nMEMBER:urn:uuid:u-3\nEND:VCARD\n"
                  "BEGIN:VCARD\nVERSION:4.0\nKIND:group\nFN:Sem membros\nMEMBER:urn:uuid:u-2\nEND:VCARD\n");
    addressBook(book);
    pick([&](WBrowseForOutLookContacts &w) {
        EXPECT_EQ(rowsOf(w, 1, 2), (QStringList{QStringLiteral("Ana | ana@x.pt"),
                                                QStringLiteral("Técnicos | ze@x.pt, rui@x.pt, ana@x.pt"),
                                                QStringLiteral("Zé Silva | ze@x.pt")}));
        for (int i = 1; i <= w.lvwContacts()->itemCount(); ++i)
            EXPECT_FALSE(w.lvwContacts()->isChecked(i));
        test::saveScreenshot(w, QStringLiteral("wbrowseforoutlookcontacts_vcard"));
        tick(*w.lvwContacts(), 2);
        QTest::mouseClick(w.cmdSelecionar(), Qt::LeftButton);
    });
    EXPECT_EQ(gEDiv().BrowseForOutLookContacts(false), QStringLiteral("ze@x.pt, rui@x.pt, ana@x.pt"));
}

TEST_F(AddressPickerTest, WithoutAnAddressBookTheTwoMessagesAndNoWindow)
{
    for (const QString &source : {QString(), tempFile(QStringLiteral("nao-existe.vcf"))}) {
        if (!source.isEmpty())
            addressBook(source);
        prompts().expectMessage(source.isEmpty() ? QStringLiteral("429 - ") : QStringLiteral("53 - "), forms::vbOK);
        prompts().expectMessage(QStringLiteral("Não foi possível ler os contactos!"), forms::vbOK);
        EXPECT_EQ(gEDiv().BrowseForOutLookContacts(false), QString());
        for (const auto &r : prompts().records())
            EXPECT_NE(r.formName, QString::fromLatin1(WBrowseForOutLookContacts::FormName));
    }
}

} // namespace address_picker_test

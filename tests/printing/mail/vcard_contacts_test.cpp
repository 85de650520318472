// The mail client's address book read from vCard files.

#include "printing/mail/vcard_contacts.h"

#include "platform/runtime/rt_error.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace vcard_contacts_test {

using namespace wd;
using printing::AddressBookEntry;

// Parses straight from memory, so the tests of the format need no files.
QList<AddressBookEntry> parse(const char *text) { return printing::parseVCards(QByteArray(text)); }

TEST(VCards, EachCardGivesItsNameAndFirstInternetAddress)
{
    struct Case {
        const char *what;
        const char *card;
        QString name;
        // Empty when the card has no internet address among those looked at.
        QString email;
    };
    // In the 2.1 card, =E3 and =E7 are ã and ç in Windows-1252, so the CHARSET parameter has to be
    // obeyed. Unfolding drops the line break and one leading blank: "Irmãos " and "& Filhos" join
    // with a single blank between them. A prefix such as "item1." does not hide the property. The
    // last card shows the limit: only the first three EMAIL lines count, so an internet address in
    // the fourth is not found.
    const QList<Case> cases = {
        {"3.0 with the internet type", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ana Sousa\r\n"
                                       "EMAIL;TYPE=INTERNET,WORK:ana@cliente.pt\r\nEND:VCARD\r\n",
         QStringLiteral("Ana Sousa"), QStringLiteral("ana@cliente.pt")},
        {"4.0 without a type", "BEGIN:VCARD\nVERSION:4.0\nFN:Rui Lopes\nEMAIL:rui@cliente.pt\nEND:VCARD\n",
         QStringLiteral("Rui Lopes"), QStringLiteral("rui@cliente.pt")},
        {"2.1 quoted-printable in the ANSI page",
         "BEGIN:VCARD\r\nVERSION:2.1\r\nFN;CHARSET=Windows-1252;ENCODING=QUOTED-PRINTABLE:Jo=E3o Concei=E7=E3o\r\n"
         "EMAIL;PREF;INTERNET:joao@cliente.pt\r\nEND:VCARD\r\n",
         QStringLiteral("João Conceição"), QStringLiteral("joao@cliente.pt")},
        {"a folded line and escapes", "BEGIN:VCARD\nVERSION:3.0\nFN:Silva\\, Irmãos \n & Filhos\n"
                                      "item1.EMAIL;type=INTERNET:geral@silva.pt\nEND:VCARD\n",
         QStringLiteral("Silva, Irmãos & Filhos"), QStringLiteral("geral@silva.pt")},
        {"X400 first, the internet one second",
         "BEGIN:VCARD\nVERSION:3.0\nFN:Marta\nEMAIL;TYPE=X400:c=PT;a=;p=Org;s=Marta\n"
         "EMAIL;TYPE=INTERNET:marta@org.pt\nEND:VCARD\n",
         QStringLiteral("Marta"), QStringLiteral("marta@org.pt")},
        {"no internet address", "BEGIN:VCARD\nVERSION:3.0\nFN:Exchange\nEMAIL;TYPE=X-EXCHANGE:/o=Org/cn=x\n"
                                "EMAIL;TYPE=X400:c=PT\nEND:VCARD\n",
         QStringLiteral("Exchange"), QString()},
        {"an internet address after the first three",
         "BEGIN:VCARD\nVERSION:3.0\nFN:Quatro\nEMAIL;TYPE=X400:a\nEMAIL;TYPE=X400:b\nEMAIL;TYPE=X400:c\n"
         "EMAIL;TYPE=INTERNET:quarto@x.pt\nEND:VCARD\n",
         QStringLiteral("Quatro"), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QList<AddressBookEntry> entries = parse(c.card);
        // A card without a usable address still gives its entry, which callers must be ready for.
        ASSERT_EQ(entries.size(), 1);
        EXPECT_EQ(entries[0].kind, AddressBookEntry::Kind::Contact);
        EXPECT_EQ(entries[0].name, c.name);
        EXPECT_EQ(entries[0].email, c.email);
    }
}

TEST(VCards, AGroupListsItsMembersAddresses)
{
    const QList<AddressBookEntry> entries = parse(
        "BEGIN:VCARD\nVERSION:4.0\nUID:urn:uuid:aaa-1\nFN:Ana\nEMAIL:ana@x.pt\nEND:VCARD\n"
        "BEGIN:VCARD\nVERSION:4.0\nUID:bbb-2\nFN:Sem endereço\nEND:VCARD\n"
        "BEGIN:VCARD\nVERSION:4.0\nKIND:group\nFN:Técnicos\nMEMBER:urn:uuid:aaa-1\n"
        "MEMBER:mailto:rui@x.pt\nMEMBER:urn:uuid:bbb-2\nMEMBER:mailto:eva@x.pt?subject=ola\nEND:VCARD\n"
        "BEGIN:VCARD\nVERSION:3.0\nX-ADDRESSBOOKSERVER-KIND:group\nFN:Vazia\n"
        "X-ADDRESSBOOKSERVER-MEMBER:urn:uuid:bbb-2\nEND:VCARD\n"
        "BEGIN:VCARD\nVERSION:3.0\nFN:Lista antiga\nX-EVOLUTION-LIST:TRUE\n"
        "EMAIL;X-EVOLUTION-DEST-NAME=Ana:Ana <ana@x.pt>\nEMAIL:zeca@x.pt\nEND:VCARD\n");
    // One entry per card, lists included, in the order of the text, which the indexes below rely
    // on.
    ASSERT_EQ(entries.size(), 5);
    EXPECT_EQ(entries[2].kind, AddressBookEntry::Kind::List);
    EXPECT_EQ(entries[2].name, QStringLiteral("Técnicos"));
    EXPECT_EQ(entries[2].members,
              (QStringList{QStringLiteral("ana@x.pt"), QStringLiteral("rui@x.pt"), QStringLiteral("eva@x.pt")}));
    // A list whose members all lack an address is kept, with no members.
    EXPECT_TRUE(entries[3].members.isEmpty());
    EXPECT_EQ(entries[4].members, (QStringList{QStringLiteral("ana@x.pt"), QStringLiteral("zeca@x.pt")}));
}

class AddressBookSource : public test::TempDirTest {};

TEST_F(AddressBookSource, AFileOrAFoldersCardsInNameOrder)
{
    // b.vcf is written before a.vcf, so the order expected below cannot come from the order of
    // creation. notas.txt holds a good card but must be passed over for its extension.
    writeTempFile(QStringLiteral("b.vcf"), "BEGIN:VCARD\nFN:Bruno\nEMAIL:b@x.pt\nEND:VCARD\n");
    writeTempFile(QStringLiteral("a.vcf"), "BEGIN:VCARD\nFN:Alice\nEMAIL:a@x.pt\nEND:VCARD\n");
    writeTempFile(QStringLiteral("notas.txt"), "BEGIN:VCARD\nFN:Fora\nEMAIL:f@x.pt\nEND:VCARD\n");
    QList<AddressBookEntry> entries = printing::readAddressBook(tempPath());
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].name, QStringLiteral("Alice"));
    EXPECT_EQ(entries[1].name, QStringLiteral("Bruno"));
    // The same function takes the path of a single file and then reads just that one.
    entries = printing::readAddressBook(tempFile(QStringLiteral("b.vcf")));
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].email, QStringLiteral("b@x.pt"));
}

TEST_F(AddressBookSource, NotConfiguredMissingOrUnreadableRaises)
{
    const QString locked = writeTempFile(QStringLiteral("fechado.vcf"), "BEGIN:VCARD\nEND:VCARD\n");
    QFile::setPermissions(locked, QFileDevice::Permissions());
    // Root opens a file whatever its permissions, so the attempt itself tells whether the locked
    // case can be tested. The temporary QFile closes again at the end of the statement.
    const bool asRoot = QFile(locked).open(QIODevice::ReadOnly);
    struct Case {
        QString source;
        long number;
    };
    // A source that is empty or only blanks counts as not configured and raises 429, apart from
    // the 53 of a path that does not exist.
    QList<Case> cases = {{QString(), 429}, {QStringLiteral("  "), 429}, {tempFile(QStringLiteral("nada.vcf")), 53}};
    // 75 is for a file that exists but cannot be read, which must not pass for an empty address
    // book.
    if (!asRoot)
        cases.append({locked, 75});
    for (const Case &c : cases) {
        try {
            printing::readAddressBook(c.source);
            // Reached only if nothing was raised; without it a silent return would pass the test.
            ADD_FAILURE() << "read " << c.source.toStdString();
        } catch (const RtError &e) {
            EXPECT_EQ(e.number(), c.number) << c.source.toStdString();
            EXPECT_FALSE(e.description().isEmpty());
        }
    }
}

} // namespace vcard_contacts_test

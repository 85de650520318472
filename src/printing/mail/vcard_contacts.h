#pragma once

// The mail client's address book, read from vCard files (2.1, 3.0 and 4.0):
// a file, or every ".vcf" file of a folder, named in the configuration file.
// A card gives a contact: its FN and its first internet address among its
// first three EMAIL entries (an entry typed X400 or with another address
// type of its own is no internet address). A group card (KIND:group, or the
// group marks of the usual address-book programs) gives a distribution list:
// its FN and the addresses of its members (MEMBER "mailto:", or the card of
// that UID).

#include <QList>
#include <QString>
#include <QStringList>

namespace wd::printing {

struct AddressBookEntry {
    enum class Kind { Contact, List };
    Kind kind = Kind::Contact;
    QString name;
    QString email;         // a contact's internet address ("" when it has none)
    QStringList members;   // a list's member addresses, in order (none blank)
};

// The entries of the vCard text, in the order of the cards.
QList<AddressBookEntry> parseVCards(const QByteArray &text);

// The entries of the configured source (a file, or a folder's ".vcf" files in
// name order). RtError 429 when no source is configured, 53 when it is not
// there, 75 when it cannot be read.
QList<AddressBookEntry> readAddressBook(const QString &source);

} // namespace wd::printing

/*
 * Checks that a table survives conversion to ADO's rowset XML and back, and that the XML has the
 * expected form. Tables built in memory go through writeAdoXml, and the bytes are compared with
 * literal text or handed to readAdoXml and compared with the source table. Hand-written input
 * covers what the writer tests do not produce, such as pending changes and input that must be
 * refused with an RtError. The two table builders are shared by several tests, so a change to
 * their data also changes the literals those tests expect. The last test takes the same path
 * through a file on disk.
 */
#include "platform/runtime/rt_error.h"
#include "platform/xml/ado_xml_reader.h"
#include "platform/xml/ado_xml_writer.h"

#include "support/temp_dir.h"

#include <QFile>

#include <gtest/gtest.h>

namespace ado_xml_test {

using namespace wd;
using namespace wd::xmlpersist;

// The three rows stand for three cases: plain text, a Null, and text with characters that XML
// reserves. The verbatim, identity and file tests all use this table, so a new row or column means
// changing the expected literal, the row indexes and the row count there.
Table twoColumnTable()
{
    Table t;
    // Only the base names are set by hand. Precision 18, the key and autoincrement marks and
    // maybenull='false' in the expected XML come from identityColumn and the writer.
    Column id = Column::identityColumn(QStringLiteral("NumRegisto"), adotype::Numeric);
    id.baseTable = QStringLiteral("Artigos");
    id.baseColumn = QStringLiteral("NumRegisto");
    Column text = Column::of(QStringLiteral("Descricao"), adotype::VarChar, 50);
    text.baseTable = QStringLiteral("Artigos");
    text.baseColumn = QStringLiteral("Descricao");
    t.columns = {id, text};
    t.rows = {
        {Variant(Decimal::fromInt(1)), Variant(QStringLiteral("Caneta azul"))},
        {Variant(Decimal::fromInt(2)), Variant::null()},
        {Variant(Decimal::fromInt(3)), Variant(QStringLiteral("O'Neil & Filhos <Lda>"))},
    };
    return t;
}

TEST(AdoXmlWriter, TwoColumnTableIsWrittenVerbatim)
{
    // The comparison is byte for byte: lines end in CR LF, but nothing follows the closing tag. A
    // Null has no attribute at all, which is why row 2 carries only NumRegisto. Attribute values
    // stand in single quotes, so the apostrophe of O'Neil has to be written as &#x27; or it would
    // end the value early.
    const QByteArray expected =
        "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882'\r\n"
        "\txmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882'\r\n"
        "\txmlns:rs='urn:schemas-microsoft-com:rowset'\r\n"
        "\txmlns:z='#RowsetSchema'>\r\n"
        "<s:Schema id='RowsetSchema'>\r\n"
        "\t<s:ElementType name='row' content='eltOnly' rs:CommandTimeout='30'>\r\n"
        "\t\t<s:AttributeType name='NumRegisto' rs:number='1' rs:basetable='Artigos' rs:basecolumn='NumRegisto' rs:keycolumn='true'\r\n"
        "\t\t\t rs:autoincrement='true'>\r\n"
        "\t\t\t<s:datatype dt:type='number' rs:dbtype='numeric' dt:maxLength='19' rs:scale='0' rs:precision='18' rs:fixedlength='true'\r\n"
        "\t\t\t\t rs:maybenull='false'/>\r\n"
        "\t\t</s:AttributeType>\r\n"
        "\t\t<s:AttributeType name='Descricao' rs:number='2' rs:nullable='true' rs:writeunknown='true' rs:basetable='Artigos'\r\n"
        "\t\t\t rs:basecolumn='Descricao'>\r\n"
        "\t\t\t<s:datatype dt:type='string' rs:dbtype='str' dt:maxLength='50'/>\r\n"
        "\t\t</s:AttributeType>\r\n"
        "\t\t<s:extends type='rs:rowbase'/>\r\n"
        "\t</s:ElementType>\r\n"
        "</s:Schema>\r\n"
        "<rs:data>\r\n"
        "\t<z:row NumRegisto='1' Descricao='Caneta azul'/>\r\n"
        "\t<z:row NumRegisto='2'/>\r\n"
        "\t<z:row NumRegisto='3' Descricao='O&#x27;Neil &amp; Filhos &lt;Lda&gt;'/>\r\n"
        "</rs:data>\r\n"
        "</xml>";
    // No timeout or updatable flag was set on the table, so this also pins the defaults:
    // CommandTimeout='30' is written and rs:updatable is left out.
    EXPECT_EQ(writeAdoXml(twoColumnTable()), expected);
}

TEST(AdoXmlWriter, LongRowsWrapBeforeTheNextAttribute)
{
    Table t;
    for (const char *name : {"au_id", "au_lname", "au_fname", "phone", "address", "city"})
        t.columns.append(Column::of(QString::fromLatin1(name), adotype::VarChar, 40));
    // Up to the address the row line is 110 characters long, counting the tab as one; the city
    // attribute would bring it to 128. The writer therefore breaks before city and never inside a
    // value. The new line starts with two tabs and keeps the blank that precedes an attribute.
    t.rows = {{Variant("172-32-1176"), Variant("White"), Variant("Johnson"), Variant("408 496-7223"),
               Variant("10932 Bigge Rd."), Variant("Menlo Park")}};
    const QByteArray xml = writeAdoXml(t);
    EXPECT_TRUE(xml.contains("\t<z:row au_id='172-32-1176' au_lname='White' au_fname='Johnson' phone='408 496-7223'"
                             " address='10932 Bigge Rd.'\r\n\t\t city='Menlo Park'/>\r\n"))
        << xml.constData();
}

// The time defaults to midnight, so date-only cases pass just three numbers. Milliseconds matter
// only to the DBTimeStamp case, whose written form has a fraction.
Date dateOf(int y, int m, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return Date::fromDate(QDate(y, m, d), QTime(h, mi, s, ms));
}

// Every type the writer knows, a row of values and a row of Nulls.
Table everyTypeTable()
{
    namespace at = adotype;
    // One column with the value for its first row. The name is kept apart because it is copied
    // over column.name when the table is built, and so decides the attribute name in the XML.
    struct Case { const char *name; Column column; Variant value; };
    // Values are picked to show losses. 60000 and 4000000000 do not fit the signed types of their
    // width, "ab " ends in a blank that must stay, and the long columns hold 5000 characters and
    // 3000 bytes. Currency is scaled by 10000, so -123456789 is -12345.6789. The DBTime case uses
    // the day 1899-12-30, the zero day of OLE dates, because its text holds only the time and the
    // reader has to supply that same day for the values to compare equal.
    const Case cases[] = {
        {"i2", Column::of("i2", at::SmallInt), Variant::fromInteger(-12)},
        {"i4", Column::identityColumn("i4"), Variant(123456)},
        {"r4", Column::of("r4", at::Single), Variant::fromSingle(0.15f)},
        {"r8", Column::of("r8", at::Double), Variant(3.141592653589793)},
        {"cy", Column::of("cy", at::Currency), Variant(wd::Currency::fromScaled(-123456789))},
        {"vd", Column::of("vd", at::Date), Variant(dateOf(2024, 2, 29, 23, 59, 58))},
        {"bs", Column::of("bs", at::BSTR, 30), Variant("bstr")},
        {"bo", Column::of("bo", at::Boolean), Variant(true)},
        {"de", Column::of("de", at::Decimal, 0, 20, 4), Variant(wd::Decimal(-123456789, 4))},
        {"i1", Column::of("i1", at::TinyInt), Variant::fromInteger(-5)},
        {"u1", Column::of("u1", at::UnsignedTinyInt), Variant::fromByte(200)},
        {"u2", Column::of("u2", at::UnsignedSmallInt), Variant(60000)},
        {"u4", Column::of("u4", at::UnsignedInt), Variant(qint64(4000000000LL))},
        {"i8", Column::of("i8", at::BigInt), Variant(qint64(-9000000000000LL))},
        {"u8", Column::of("u8", at::UnsignedBigInt), Variant(qint64(9000000000000LL))},
        {"gu", Column::of("gu", at::GUID), Variant("{6F9619FF-8B86-D011-B42D-00C04FC964FF}")},
        {"bi", Column::of("bi", at::Binary, 4), Variant(QByteArray::fromHex("00ff10ab"))},
        {"ch", Column::of("ch", at::Char, 3), Variant("ab ")},
        {"wc", Column::of("wc", at::WChar, 2), Variant(QStringLiteral("çã"))},
        {"nu", Column::of("nu", at::Numeric, 0, 18, 2), Variant(wd::Decimal(-12345, 2))},
        {"dd", Column::of("dd", at::DBDate), Variant(dateOf(1999, 12, 31))},
        {"dt", Column::of("dt", at::DBTime), Variant(dateOf(1899, 12, 30, 13, 45, 10))},
        {"ts", Column::of("ts", at::DBTimeStamp), Variant(dateOf(2026, 12, 16, 10, 11, 12, 123))},
        {"vc", Column::of("vc", at::VarChar, 80), Variant(QStringLiteral("it's <a> & \"b\"\r\nline 2\tend"))},
        {"lc", Column::of("lc", at::LongVarChar), Variant(QString(5000, QLatin1Char('x')))},
        {"vw", Column::of("vw", at::VarWChar, 20), Variant(QStringLiteral("Olá € 漢"))},
        {"lw", Column::of("lw", at::LongVarWChar), Variant(QStringLiteral("texto\nlongo"))},
        {"vb", Column::of("vb", at::VarBinary, 10), Variant(QByteArray("\x01\x02", 2))},
        {"lb", Column::of("lb", at::LongVarBinary), Variant(QByteArray(3000, '\x7f'))},
    };
    Table t;
    // Both settings differ from what an untouched table gives, so the round trip fails if the
    // writer drops them or the reader ignores them.
    t.updatable = true;
    t.commandTimeout = 120;
    QList<Variant> values, nulls;
    for (const Case &c : cases) {
        Column column = c.column;
        column.name = QString::fromLatin1(c.name);
        t.columns.append(column);
        values.append(c.value);
        // An identity column is written with maybenull='false', so the row of Nulls gives it the
        // number 7 instead.
        nulls.append(column.identity ? Variant(7) : Variant::null());
    }
    t.rows = {values, nulls};
    return t;
}

// Comparing with the source table shows that writer and reader agree, but not that the XML is
// right: the same mistake on both sides would pass. The test of the value forms covers that half.
TEST(AdoXmlRoundTrip, EveryTypeReadsBackWithTheSameColumnsAndRows)
{
    const Table written = everyTypeTable();
    const Table read = readAdoXml(writeAdoXml(written));
    // The counts are asserted rather than expected, because the loops below index the read columns
    // and rows by the written table's positions.
    ASSERT_EQ(read.columns.size(), written.columns.size());
    for (int i = 0; i < written.columns.size(); ++i)
        EXPECT_EQ(read.columns[i], written.columns[i]) << written.columns[i].name.toStdString();
    ASSERT_EQ(read.rows.size(), 2);
    for (int r = 0; r < 2; ++r) {
        for (int i = 0; i < written.columns.size(); ++i) {
            EXPECT_EQ(read.rows[r][i], written.rows[r][i])
                << "row " << r << " column " << written.columns[i].name.toStdString() << ": "
                << read.rows[r][i].toStringOrEmpty().toStdString();
        }
    }
    EXPECT_EQ(read.commandTimeout, 120);
    EXPECT_TRUE(read.updatable);
}

TEST(AdoXmlRoundTrip, ValueFormsAreTheOnesAdoWrites)
{
    const QString xml = QString::fromUtf8(writeAdoXml(everyTypeTable()));
    // The leading blank makes the match start at a whole attribute name. 0.15f shows as 0.15000001
    // because the nearest single is about 0.150000006, here given with eight significant digits.
    // CR, LF and tab must be written as character references, since an XML parser turns the raw
    // characters into blanks inside an attribute value.
    for (const char *form : {" cy='-12345.6789'", " vd='2024-02-29T23:59:58'", " bo='True'", " r4='0.15000001'",
                             " ts='2026-12-16T10:11:12.123'", " dd='1999-12-31'", " dt='13:45:10'",
                             " bi='00ff10ab'", " nu='-123.45'", " vc='it&#x27;s &lt;a&gt; &amp; &quot;b&quot;&#x0d;&#x0a;line 2&#x09;end'",
                             " vw='Olá € 漢'"}) {
        EXPECT_TRUE(xml.contains(QString::fromUtf8(form))) << form;
    }
    EXPECT_TRUE(xml.contains(QStringLiteral("<s:datatype dt:type='dateTime' rs:dbtype='timestamp' dt:maxLength='16' "
                                            "rs:scale='3' rs:precision='23' rs:fixedlength='true'/>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<s:datatype dt:type='number' rs:dbtype='currency' dt:maxLength='8' "
                                            "rs:precision='19' rs:fixedlength='true'/>")));
    // This is the long wide text: a string datatype without rs:dbtype. Narrow text adds
    // rs:dbtype='str', and the reader relies on that difference to tell the two apart.
    EXPECT_TRUE(xml.contains(QStringLiteral("<s:datatype dt:type='string' dt:maxLength='1073741823' rs:long='true'/>")));
}

TEST(AdoXmlRoundTrip, TheIdentityColumnReadsBackWithExactlyTheFixedAttribute)
{
    const Table read = readAdoXml(writeAdoXml(twoColumnTable()));
    // Equality, not a bit test: any further attribute bit on the identity column, such as one for
    // nullable, would fail here.
    EXPECT_EQ(read.columns[0].attributes(), fieldattr::Fixed);
    EXPECT_NE(read.columns[1].attributes(), fieldattr::Fixed);
    EXPECT_TRUE(read.rows[1][1].isNull());
    EXPECT_EQ(read.rows[2][1].toString(), QStringLiteral("O'Neil & Filhos <Lda>"));
}

TEST(AdoXmlRoundTrip, AColumnNameThatIsNoXmlNameTravelsInRsName)
{
    Table t;
    t.columns = {Column::of(QStringLiteral("Nome Completo"), adotype::VarWChar, 40)};
    t.rows = {{Variant("Ana")}};
    // A blank is not allowed in an XML name, so the writer puts c0 in the schema and in the rows
    // and keeps the real name in rs:name. The reader must map c0 back when it meets the row's
    // attribute.
    const QByteArray xml = writeAdoXml(t);
    EXPECT_TRUE(xml.contains("<s:AttributeType name='c0' rs:name='Nome Completo' rs:number='1'"));
    EXPECT_TRUE(xml.contains("<z:row c0='Ana'/>"));
    const Table read = readAdoXml(xml);
    EXPECT_EQ(read.columns[0].name, QStringLiteral("Nome Completo"));
    EXPECT_EQ(read.rows[0][0].toString(), QStringLiteral("Ana"));
}

// A file as ADO itself writes it (line feeds, other prefixes do not matter),
// with pending changes kept in rs:insert, rs:update and rs:delete.
TEST(AdoXmlReader, ReadsWhatAdoWrites)
{
    const QByteArray xml =
        "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882'\n"
        "\txmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882'\n"
        "\txmlns:rs='urn:schemas-microsoft-com:rowset'\n"
        "\txmlns:z='#RowsetSchema'>\n"
        "<s:Schema id='RowsetSchema'>\n"
        "\t<s:ElementType name='row' content='eltOnly' rs:updatable='true'>\n"
        "\t\t<s:AttributeType name='ShipperID' rs:number='1' rs:basetable='shippers' rs:basecolumn='ShipperID'\n"
        "\t\t\t rs:keycolumn='true' rs:autoincrement='true'>\n"
        "\t\t\t<s:datatype dt:type='int' dt:maxLength='4' rs:precision='10' rs:fixedlength='true' rs:maybenull='false'/>\n"
        "\t\t</s:AttributeType>\n"
        "\t\t<s:AttributeType name='CompanyName' rs:number='2' rs:nullable='true' rs:write='true'>\n"
        "\t\t\t<s:datatype dt:type='string' dt:maxLength='40'/>\n"
        "\t\t</s:AttributeType>\n"
        "\t\t<s:AttributeType name='Freight' rs:number='3' rs:nullable='true' rs:writeunknown='true'>\n"
        "\t\t\t<s:datatype dt:type='number' rs:dbtype='currency' dt:maxLength='8' rs:precision='19' rs:fixedlength='true'/>\n"
        "\t\t</s:AttributeType>\n"
        "\t\t<s:AttributeType name='Shipped' rs:number='4' rs:nullable='true' rs:writeunknown='true'>\n"
        "\t\t\t<s:datatype dt:type='dateTime' rs:dbtype='timestamp' dt:maxLength='16' rs:scale='0' rs:precision='16'\n"
        "\t\t\t rs:fixedlength='true'/>\n"
        "\t\t</s:AttributeType>\n"
        "\t\t<s:AttributeType name='Paid' rs:number='5' rs:writeunknown='true'>\n"
        "\t\t\t<s:datatype dt:type='boolean' dt:maxLength='2' rs:fixedlength='true' rs:maybenull='false'/>\n"
        "\t\t</s:AttributeType>\n"
        "\t\t<s:extends type='rs:rowbase'/>\n"
        "\t</s:ElementType>\n"
        "</s:Schema>\n"
        "<rs:data>\n"
        "\t<z:row ShipperID='1' CompanyName='Speedy Express' Freight='32.38' Shipped='1996-07-04T00:00:00' Paid='True'/>\n"
        "\t<z:row ShipperID='2' Freight='18' Paid='False'/>\n"
        "\t<rs:insert>\n"
        "\t\t<z:row ShipperID='3' CompanyName='Federal&#x27;s' Paid='1'/>\n"
        "\t</rs:insert>\n"
        "\t<rs:update>\n"
        "\t\t<rs:original><z:row ShipperID='4' CompanyName='Old' Paid='0'/></rs:original>\n"
        "\t\t<z:row CompanyName='New'/>\n"
        "\t</rs:update>\n"
        "\t<rs:delete><z:row ShipperID='5' Paid='0'/></rs:delete>\n"
        "</rs:data>\n"
        "</xml>\n";
    // The datatypes without rs:dbtype are decided by dt:type alone: int gives Integer, string
    // gives VarWChar and boolean gives Boolean. For number and dateTime, rs:dbtype selects
    // Currency and DBTimeStamp.
    const Table t = readAdoXml(xml);
    ASSERT_EQ(t.columns.size(), 5);
    EXPECT_EQ(t.columns[0].type, adotype::Integer);
    EXPECT_TRUE(t.columns[0].identity);
    EXPECT_EQ(t.columns[0].attributes(), fieldattr::Fixed);
    EXPECT_EQ(t.columns[1].type, adotype::VarWChar);
    EXPECT_EQ(t.columns[1].definedSize, 40);
    EXPECT_TRUE(t.columns[1].writable);
    EXPECT_EQ(t.columns[2].type, adotype::Currency);
    EXPECT_EQ(t.columns[3].type, adotype::DBTimeStamp);
    EXPECT_EQ(t.columns[3].precision, 16);
    EXPECT_EQ(t.columns[4].type, adotype::Boolean);
    EXPECT_FALSE(t.columns[4].nullable);
    // The input has no rs:CommandTimeout, and the reader leaves the value unset instead of filling
    // in the writer's 30.
    EXPECT_FALSE(t.commandTimeout.has_value());

    ASSERT_EQ(t.rows.size(), 4); // two rows, the inserted one and the changed one
    EXPECT_EQ(t.rows[0][0], Variant(1));
    // Currency keeps four decimals, so 32.38 is 323800 in scaled form.
    EXPECT_EQ(t.rows[0][2], Variant(wd::Currency::fromScaled(323800)));
    EXPECT_EQ(t.rows[0][3], Variant(dateOf(1996, 7, 4)));
    EXPECT_EQ(t.rows[0][4], Variant(true));
    EXPECT_TRUE(t.rows[1][1].isNull());
    EXPECT_TRUE(t.rows[1][3].isNull());
    EXPECT_EQ(t.rows[2][1].toString(), QStringLiteral("Federal's"));
    // This row has Paid='1' where the first has 'True'; the reader takes both spellings.
    EXPECT_EQ(t.rows[2][4], Variant(true));
    // The update holds the old row in rs:original and then a row with only the changed attribute.
    // The new value wins, and the pair counts as one row. The deleted row, ShipperID 5, is not
    // read at all.
    EXPECT_EQ(t.rows[3][1].toString(), QStringLiteral("New"));
}

TEST(AdoXmlReader, RefusesWhatIsNoRowset)
{
    // The cases go from no XML at all, through well-formed XML without a rowset schema, to a
    // proper schema with the text 'doze' in an int column, and end with a tag that is never
    // closed.
    const char *const cases[] = {
        "",
        "not xml at all",
        "<xml/>",
        "<html><body/></html>",
        "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' xmlns:z='#RowsetSchema'></xml>",
        // a value the column cannot hold
        "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882'"
        " xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'><s:Schema id='RowsetSchema'>"
        "<s:ElementType name='row' content='eltOnly'><s:AttributeType name='n'><s:datatype dt:type='int'/>"
        "</s:AttributeType></s:ElementType></s:Schema><rs:data><z:row n='doze'/></rs:data></xml>",
        // a broken tag
        "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882'><s:Schema><s:ElementType></xml>",
    };
    for (const char *xml : cases) {
        try {
            readAdoXml(QByteArray(xml));
            // Reached only when the reader did not throw. Any exception other than RtError is not
            // caught here and fails the test by itself.
            ADD_FAILURE() << "accepted: " << xml;
        } catch (const RtError &e) {
            EXPECT_EQ(e.number(), kInvalidRowsetError);
            EXPECT_TRUE(e.description().startsWith(QStringLiteral("O ficheiro XML não contém"))) << xml;
        }
    }
}

TEST(AdoXmlRoundTrip, ControlCharactersAndOtherEncodingsReadBack)
{
    Table t;
    t.columns = {Column::of(QStringLiteral("Texto"), adotype::VarChar, 40)};
    // The last five characters are the plain text "&#x1;", not a control character. Its ampersand
    // is written as &amp;, and the reader must decode only once, or the text would turn into the
    // character 0x01.
    const QString value = QStringLiteral("a") + QChar(0x01) + QStringLiteral("b") + QChar(0x1F) + QStringLiteral("ç&#x1;");
    t.rows = {{Variant(value)}};
    const QByteArray xml = writeAdoXml(t);
    // XML 1.0 forbids most control characters even as references, so a strict parser would refuse
    // this text. The reader has to accept it for the value to come back.
    EXPECT_TRUE(xml.contains("Texto='a&#x01;b&#x1f;\xC3\xA7&amp;#x1;'")) << xml.constData();
    EXPECT_EQ(readAdoXml(xml).rows[0][0].toString(), value);

    // The same text saved by a stream in UTF-16.
    const QString text = QString::fromUtf8(xml);
    // FF FE marks little-endian UTF-16, while utf16() gives units in the machine's own order, so
    // the test presumes a little-endian host. The size counts units of two bytes, hence the factor
    // 2.
    QByteArray utf16("\xFF\xFE", 2);
    utf16.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    EXPECT_EQ(readAdoXml(utf16).columns[0].name, QStringLiteral("Texto"));
}

class AdoXmlFileTest : public wd::test::TempDirTest {};

TEST_F(AdoXmlFileTest, SavesAndLoadsAFile)
{
    const QString path = tempFile(QStringLiteral("Artigos.xml"));
    saveAdoXml(twoColumnTable(), path);
    QFile file(path);
    // Opened without the Text flag, because that would turn CR LF into LF and the comparison with
    // the writer's bytes would fail.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), writeAdoXml(twoColumnTable()));
    EXPECT_EQ(loadAdoXml(path).rows.size(), 3);
    EXPECT_THROW(loadAdoXml(tempFile(QStringLiteral("falta.xml"))), RtError);
}

} // namespace ado_xml_test

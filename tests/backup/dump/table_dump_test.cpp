// The table dump file's values, pinned by vectors computed apart (Python's
// struct module) and read back as written.

#include "backup/dump/table_dump.h"

#include "platform/db/ado_types.h"
#include "platform/runtime/rt_error.h"
#include "support/temp_dir.h"

#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

namespace table_dump_test {
namespace {

using wd::Variant;
using wd::backup::dump::DumpReader;
using wd::backup::dump::DumpWriter;
using wd::backup::dump::Refusal;
using wd::backup::dump::Tag;
using AdoType = wd::db::AdoType;

QByteArray hex(const char *text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

class TableDump : public wd::test::TempDirTest {
protected:
    QString path() const { return tempFile(QStringLiteral("Pravenor.dat")); }
    QByteArray bytes() const
    {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // One field of the column's type written alone, its bytes after the name.
    QByteArray fieldBytes(const Variant &value, AdoType type)
    {
        {
            DumpWriter w(path());
            EXPECT_EQ(w.field(*wd::backup::dump::textField(QStringLiteral("C")), value,
                              wd::backup::dump::tagForAdoType(int(type)), qint16(type)),
                      Refusal::None);
            w.finish();
        }
        return bytes().mid(3);
    }
    DumpReader reader(const QByteArray &data)
    {
        auto offset = std::make_shared<qint64>(0);
        return DumpReader(
            [data, offset](char *buffer, qint64 size) {
                const qint64 n = std::min<qint64>(size, data.size() - *offset);
                memcpy(buffer, data.constData() + *offset, size_t(n));
                *offset += n;
                return n;
            },
            QStringLiteral("PravenorTeste.dat"));
    }
};

TEST_F(TableDump, EachTagHasItsBytes)
{
    struct Case {
        const char *what;
        Variant value;
        AdoType type;
        const char *bytes; // tag, value, ADO type
    };
    const Case cases[] = {
        {"NULL", Variant::null(), AdoType::VarChar, "01 00 c8 00"},
        {"empty text", Variant(QString()), AdoType::VarChar, "08 00 00 00 c8 00"},
        {"euro", Variant(QStringLiteral("€")), AdoType::VarChar, "08 00 01 00 80 c8 00"},
        {"accents", Variant(QStringLiteral("João")), AdoType::VarChar, "08 00 04 00 4a 6f e3 6f c8 00"},
        {"smallint", Variant::fromInteger(-2), AdoType::SmallInt, "02 00 fe ff 02 00"},
        {"int", Variant(70000), AdoType::Integer, "03 00 70 11 01 00 03 00"},
        {"real 12.7", Variant::fromSingle(12.7f), AdoType::Single, "04 00 33 33 4b 41 04 00"},
        {"float", Variant(-1.25), AdoType::Double, "05 00 00 00 00 00 00 00 f4 bf 05 00"},
        {"money 1.5", Variant(wd::Currency::fromScaled(15000)), AdoType::Currency, "06 00 98 3a 00 00 00 00 00 00 06 00"},
        {"1753-01-01", Variant(wd::Date::fromDate(QDate(1753, 1, 1))), AdoType::DBTimeStamp,
         "07 00 00 00 00 00 00 37 ea c0 87 00"},
        {"1899-12-29 06:00", Variant(wd::Date::fromDate(QDate(1899, 12, 29), QTime(6, 0))), AdoType::DBTimeStamp,
         "07 00 00 00 00 00 00 00 f4 bf 87 00"},
        {"1900-01-01", Variant(wd::Date::fromDate(QDate(1900, 1, 1))), AdoType::DBTimeStamp,
         "07 00 00 00 00 00 00 00 00 40 87 00"},
        {"9999-12-31 23:59:59.997", Variant(wd::Date::fromDate(QDate(9999, 12, 31), QTime(23, 59, 59, 997))),
         AdoType::DBTimeStamp, "07 00 b5 ff ff ff 40 92 46 41 87 00"},
        {"bit true", Variant(true), AdoType::Boolean, "0b 00 ff ff 0b 00"},
        {"bit false", Variant(false), AdoType::Boolean, "0b 00 00 00 0b 00"},
        {"-12345.6789 numeric(18,4)", Variant(wd::Decimal(-123456789, 4)), AdoType::Numeric,
         "0e 00 04 80 00 00 00 00 15 cd 5b 07 00 00 00 00 83 00"},
        {"bigint as a decimal", Variant(qint64(5000000000)), AdoType::BigInt,
         "0e 00 00 00 00 00 00 00 00 f2 05 2a 01 00 00 00 14 00"},
        {"tinyint", Variant::fromByte(200), AdoType::UnsignedTinyInt, "11 00 c8 11 00"},
        {"bytes 00 FF", Variant(QByteArray("\x00\xff", 2)), AdoType::VarBinary,
         "11 20 01 00 02 00 00 00 00 00 00 00 00 ff cc 00"},
        {"no bytes", Variant(QByteArray("", 0)), AdoType::LongVarBinary, "11 20 01 00 00 00 00 00 00 00 00 00 cd 00"},
        {"uniqueidentifier", Variant(QStringLiteral("6f9619ff-8b86-d011-b42d-00c04fc964ff")), AdoType::GUID,
         "08 00 26 00 7b 36 46 39 36 31 39 46 46 2d 38 42 38 36 2d 44 30 31 31 2d 42 34 32 44 2d 30 30 43 30 34 46 43 39 "
         "36 34 46 46 7d 48 00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(fieldBytes(c.value, c.type).toHex(' '), hex(c.bytes).toHex(' '));
    }
}

// Every value comes back as it went, with its tag and ADO type; the longest
// text a field holds goes, one byte more is refused, and so is a character
// Windows-1252 lacks.
TEST_F(TableDump, ValuesReadBackAsWritten)
{
    const QString longest(65535, QLatin1Char('x'));
    const struct {
        Variant value;
        AdoType type;
    } values[] = {
        {Variant::null(), AdoType::Integer},
        {Variant(QString()), AdoType::VarChar},
        {Variant(QStringLiteral("€ João")), AdoType::VarChar},
        {Variant(true), AdoType::Boolean},
        {Variant(wd::Date::fromDate(QDate(1753, 1, 1))), AdoType::DBTimeStamp},
        {Variant(wd::Date::fromDate(QDate(1899, 12, 29), QTime(6, 0))), AdoType::DBTimeStamp},
        {Variant(wd::Date::fromDate(QDate(1900, 1, 1))), AdoType::DBTimeStamp},
        {Variant(wd::Date::fromDate(QDate(9999, 12, 31), QTime(23, 59, 59, 997))), AdoType::DBTimeStamp},
        {Variant(*wd::Decimal::parse(QStringLiteral("-123456789012345678.0123456789"))), AdoType::Numeric},
        {Variant(wd::Decimal(qint64(-9223372036854775807LL) - 1, 0)), AdoType::BigInt},
        {Variant::fromSingle(12.7f), AdoType::Single},
        {Variant(0.1), AdoType::Double},
        {Variant(wd::Currency::fromScaled(-922337203685477LL)), AdoType::Currency},
        {Variant(QByteArray()), AdoType::VarBinary},
        {Variant(QByteArray("\x00\xff", 2)), AdoType::LongVarBinary},
        {Variant::fromByte(255), AdoType::UnsignedTinyInt},
        {Variant::fromInteger(-32768), AdoType::SmallInt},
        {Variant(QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}")), AdoType::GUID},
        {Variant(longest), AdoType::LongVarChar},
    };
    {
        DumpWriter w(path());
        w.columnCount(1);
        ASSERT_TRUE(w.layout({QStringLiteral("Coluna"), QStringLiteral("varchar"), 10, 0}));
        const QByteArray name = *wd::backup::dump::textField(QStringLiteral("Coluna"));
        for (const auto &v : values)
            ASSERT_EQ(w.field(name, v.value, wd::backup::dump::tagForAdoType(int(v.type)), qint16(v.type)), Refusal::None);
        EXPECT_EQ(w.field(name, Variant(longest + QLatin1Char('x')), Tag::String, qint16(AdoType::LongVarChar)),
                  Refusal::TextTooLong);
        EXPECT_EQ(w.field(name, Variant(QStringLiteral("Łódź")), Tag::String, qint16(AdoType::VarWChar)),
                  Refusal::OutsideCodePage);
        w.finish();
    }
    DumpReader r(reader(bytes()));
    ASSERT_EQ(r.columnCount(), 1);
    const auto layout = r.layout(true);
    EXPECT_EQ(layout.name, QStringLiteral("Coluna"));
    EXPECT_EQ(layout.precision, 10);
    DumpReader::Field f;
    for (const auto &v : values) {
        ASSERT_FALSE(r.atEnd());
        r.field(f);
        EXPECT_EQ(f.name, QStringLiteral("Coluna"));
        EXPECT_EQ(f.adoType, qint16(v.type));
        if (v.type == AdoType::BigInt)
            EXPECT_EQ(f.value.toDecimal(), v.value.toDecimal());
        else
            EXPECT_EQ(f.value, v.value) << f.value.toStringOrEmpty().left(40).toStdString();
    }
    EXPECT_TRUE(r.atEnd());
}

TEST_F(TableDump, AnOldFileHasNoScale)
{
    const QByteArray file = hex("01 00 05 00") + "Valor" + hex("07 00") + "numeric" + hex("12 00 00 00")
                            + hex("05 00") + "Valor" + hex("01 00 83 00");
    DumpReader r(reader(file));
    ASSERT_EQ(r.columnCount(), 1);
    const auto c = r.layout(false);
    EXPECT_EQ(c.typeName, QStringLiteral("numeric"));
    EXPECT_EQ(c.precision, 18);
    DumpReader::Field f;
    r.field(f);
    EXPECT_TRUE(f.value.isNull());
    EXPECT_TRUE(r.atEnd());
}

// Each row's field names are read as they stand in it, even where a place's
// name changes from one row to the next.
TEST_F(TableDump, FieldNamesAreReadRowByRow)
{
    const QByteArray file = hex("02 00") + hex("02 00") + "Id" + hex("03 00") + "int" + hex("0a 00 00 00 00 00 00 00")
                            + hex("05 00") + "Pre\xe7o" + hex("05 00") + "money" + hex("13 00 00 00 04 00 00 00");
    const QByteArray row1 = hex("02 00") + "Id" + hex("01 00 03 00") + hex("05 00") + "Pre\xe7o" + hex("01 00 06 00");
    const QByteArray row2 = hex("02 00") + "ID" + hex("01 00 03 00") + hex("05 00") + "PRE\xc7O" + hex("01 00 06 00");
    const QByteArray row3 = hex("02 00") + "Id" + hex("01 00 03 00") + hex("04 00") + "Pre\x80" + hex("01 00 06 00");
    DumpReader r(reader(file + row1 + row2 + row3 + row1));
    ASSERT_EQ(r.columnCount(), 2);
    EXPECT_EQ(r.layout(true).name, QStringLiteral("Id"));
    EXPECT_EQ(r.layout(true).name, QString::fromUtf8("Preço"));
    const QStringList expected{QStringLiteral("Id"), QString::fromUtf8("Preço"), QStringLiteral("ID"), QString::fromUtf8("PREÇO"),
                               QStringLiteral("Id"), QString::fromUtf8("Pre€"),  QStringLiteral("Id"), QString::fromUtf8("Preço")};
    DumpReader::Field f;
    QStringList read;
    while (!r.atEnd()) {
        r.field(f);
        read << f.name;
        EXPECT_TRUE(f.value.isNull());
    }
    EXPECT_EQ(read, expected);
}

// What the format cannot hold is refused with the file's name, never read as data.
TEST_F(TableDump, DamagedFilesAreRefused)
{
    const QByteArray head = hex("01 00 01 00") + "C" + hex("03 00") + "int" + hex("0a 00 00 00 00 00 00 00");
    const struct {
        const char *what;
        QByteArray bytes;
        const char *why;
    } cases[] = {
        {"cut inside a value", head + hex("01 00") + "C" + hex("03 00 01 00"), "termina a meio"},
        {"cut inside a name", head + hex("05 00") + "Co", "termina a meio"},
        {"cut inside the layout", head.left(8), "termina a meio"},
        {"unknown tag", head + hex("01 00") + "C" + hex("09 00 03 00"), "tipo desconhecido (9)"},
        {"decimal of scale 29", head + hex("01 00") + "C" + hex("0e 00 1d 00 00 00 00 00 01 00 00 00 00 00 00 00 83 00"),
         "decimal inválido"},
        {"array of two dimensions", head + hex("01 00") + "C" + hex("11 20 02 00 00 00 00 00 00 00 00 00 cc 00"),
         "2 dimensões"},
        {"array longer than the file", head + hex("01 00") + "C" + hex("11 20 01 00 ff 00 00 00 00 00 00 00 00"),
         "termina a meio"},
        {"negative column count", hex("ff ff"), "negativo"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        try {
            DumpReader r(reader(c.bytes));
            if (r.columnCount() == 1) {
                r.layout(true);
                DumpReader::Field f;
                while (!r.atEnd())
                    r.field(f);
            }
            ADD_FAILURE() << "read";
        } catch (const wd::RtError &e) {
            EXPECT_EQ(e.number(), wd::backup::dump::kDumpDamaged);
            EXPECT_TRUE(e.description().contains(QStringLiteral("PravenorTeste.dat"))) << e.description().toStdString();
            EXPECT_TRUE(e.description().contains(QString::fromUtf8(c.why))) << e.description().toStdString();
        }
    }
}

} // namespace
} // namespace table_dump_test

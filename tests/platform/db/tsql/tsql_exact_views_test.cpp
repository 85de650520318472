// A view's computed money and decimal columns are of the type the server
// gives the expression (its precision and scale) and read with every digit:
// through the view, a Sum over it, a star, a union in it; a view dropped
// leaves no type behind for one made again under its name.

#include "embedded_fixture.h"

#include "platform/runtime/int128.h"

namespace {

using wd::test::EmbeddedFixture;

// Works on a table of one row, so a Sum over a view gives back the row's own digits and leaves
// just the column's type to differ. expectRow runs a statement through firstRow and compares text,
// precision and scale column by column.
class TsqlExactViews : public EmbeddedFixture {
protected:
    void SetUp() override
    {
        EmbeddedFixture::SetUp();
        run(QStringLiteral("create table VT (K int, A numeric(10,2), B numeric(12,4), M money)"));
        // M doubled is 1844674407370955160 ten-thousandths: still under the 64-bit limit of
        // 9223372036854775807, but past 2^53, where a double no longer holds every integer. A
        // detour through floating point would therefore show in the last places.
        run(QStringLiteral("insert into VT values (1, 12345678.91, 1234.5678, 92233720368547.7580)"));
    }

    struct Column {
        QString value;         // every place of its type; money as four places and " money"
        int precision, scale;  // 0, 0: not asked
    };

    std::vector<Column> firstRow(const QString &text)
    {
        std::vector<wd::db::BoundParameter> none;
        auto r = session->execute(text, none);
        std::vector<Column> out;
        // gtest's ASSERT macros need a void function, so this one records the failure and then
        // returns an empty row by hand; otherwise back() below would be called on an empty list.
        EXPECT_FALSE(r.resultSets.empty());
        if (r.resultSets.empty())
            return out;
        std::vector<wd::Variant> row;
        EXPECT_TRUE(r.resultSets.back()->fetch(row));
        const auto &columns = r.resultSets.back()->columns();
        for (size_t i = 0; i < row.size(); ++i) {
            const wd::Variant &v = row[i];
            QString shown = v.type() == wd::Variant::Type::Decimal ? v.toDecimal().toFixedString() : render(v);
            // The integer of ten-thousandths is written out directly, 1844674407370955160 as
            // 184467440737095.5160. The suffix keeps a decimal with the same digits from passing
            // for money.
            if (v.type() == wd::Variant::Type::Currency)
                shown = wd::i128::toDecimalText(v.toCurrency().scaled(), 4, wd::i128::KeepTrailingZeros)
                    + QStringLiteral(" money");
            out.push_back({shown, columns.at(i).precision, columns.at(i).numericScale});
        }
        return out;
    }

    void expectRow(const QString &text, const std::vector<Column> &expected)
    {
        SCOPED_TRACE(text.toStdString());
        const std::vector<Column> shown = firstRow(text);
        // Guards the indexing below. A failed ASSERT leaves this helper but not the calling test,
        // which goes on to its next statement.
        ASSERT_EQ(shown.size(), expected.size());
        for (size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i].value, expected[i].value) << "column " << i;
            if (expected[i].precision) {
                EXPECT_EQ(shown[i].precision, expected[i].precision) << "column " << i;
                EXPECT_EQ(shown[i].scale, expected[i].scale) << "column " << i;
            }
        }
    }
};

TEST_F(TsqlExactViews, ComputedColumnsTakeTheExpressionsTypeAndEveryDigit)
{
    // The product's precision is 10 + 12 + 1 = 23. The sum needs 8 integer digits, 4 places and
    // one digit for the carry, 13. The quotient has 10 - 2 + 4 + 15 = 27.
    run(QStringLiteral("create view VV as select K, A * B as P, A + B as S, A / B as Q, M * 2 as M2, "
                       "Cast(M as decimal(19,4)) * 1.5 as MD, 0.000000000000000000000000000012345 as L, "
                       "12345678901234567890123 as I from VT"));
    // numeric(10,2) * numeric(12,4): (23,6); + : (13,4); / : scale max(6, 2 + 12 + 1) = 15, (27,15);
    // money * int is money; decimal(19,4) * decimal(2,1): (22,5); the literals (33,33) and (23,0).
    const std::vector<Column> computed{{QStringLiteral("15241577651.425098"), 23, 6},
                                       {QStringLiteral("12346913.4778"), 13, 4},
                                       {QStringLiteral("10000.000737100060442"), 27, 15},
                                       {QStringLiteral("184467440737095.5160 money"), 0, 0},
                                       {QStringLiteral("138350580552821.63700"), 22, 5},
                                       {QStringLiteral("0.000000000000000000000000000012345"), 33, 33},
                                       {QStringLiteral("12345678901234567890123"), 23, 0}};
    expectRow(QStringLiteral("select P, S, Q, M2, MD, L, I from VV"), computed);
    // The star lists K first, then the computed columns in the order of the view's select list;
    // K's precision is left unasked.
    std::vector<Column> star{{QStringLiteral("1"), 0, 0}};
    star.insert(star.end(), computed.begin(), computed.end());
    expectRow(QStringLiteral("select * from VV"), star);
    // Read by a new session too (the types come from the database, not the one that made the view).
    session = openSession();
    // Sum raises a decimal's precision to 38 and keeps its scale, a Sum of money stays money, and
    // Max keeps its argument's (27,15).
    expectRow(QStringLiteral("select Sum(P), Sum(MD), Sum(M2), Max(Q) from VV"),
              {{QStringLiteral("15241577651.425098"), 38, 6},
               {QStringLiteral("138350580552821.63700"), 38, 5},
               {QStringLiteral("184467440737095.5160 money"), 0, 0},
               {QStringLiteral("10000.000737100060442"), 27, 15}});
    // The bound lies one ten-thousandth under the stored M2. Neighbouring doubles of this size are
    // 0.03125 apart, so a comparison in floating point would take the two as equal and lose the
    // row.
    expectRow(QStringLiteral("select K from VV where P = 15241577651.425098 and M2 > 184467440737095.5159"),
              {{QStringLiteral("1"), 0, 0}});
}

TEST_F(TsqlExactViews, AUnionInAViewTakesTheHighestTypeOfItsArms)
{
    run(QStringLiteral("create view VU as select A as X from VT union all select B from VT"));
    // The text from rows() is without trailing zeros, so the common type is not visible here; the
    // statement below asks for it.
    EXPECT_EQ(rows(QStringLiteral("select X from VU order by X")),
              (std::vector<QStringList>{{QStringLiteral("1234.5678")}, {QStringLiteral("12345678.91")}}));
    // numeric(10,2) beside numeric(12,4): (12,4).
    expectRow(QStringLiteral("select X from VU where X > 2000"), {{QStringLiteral("12345678.9100"), 12, 4}});
    // 12345678.91 + 1234.5678 = 12346913.4778, with the union's scale of 4 kept under the Sum's
    // precision of 38.
    expectRow(QStringLiteral("select Sum(X) from VU"), {{QStringLiteral("12346913.4778"), 38, 4}});
}

TEST_F(TsqlExactViews, AViewMadeAgainTakesItsNewTypes)
{
    run(QStringLiteral("create view VR as select A * B as P from VT"));
    run(QStringLiteral("drop view VR"));
    // P was a decimal (23,6) in the dropped view and is an int in this one; the name of the view
    // and of its column stay the same on purpose, as a type kept by name would then be found
    // again.
    run(QStringLiteral("create view VR as select K as P from VT"));
    expectRow(QStringLiteral("select P from VR"), {{QStringLiteral("1"), 0, 0}});
    EXPECT_EQ(count(QStringLiteral("VR")), 1);
    run(QStringLiteral("drop view VR"));
    run(QStringLiteral("create view VR as select B - A as P from VT"));
    // 1234.5678 - 12345678.91 = -12344444.3422; a difference is typed as a sum is, hence (13,4).
    expectRow(QStringLiteral("select P from VR"), {{QStringLiteral("-12344444.3422"), 13, 4}});
}

} // namespace

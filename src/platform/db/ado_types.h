#pragma once

// The ADO type numbers and field attribute bits, as stored and as reported.

namespace wd::db {

// ADO DataTypeEnum values.
enum class AdoType : int {
    Empty = 0, SmallInt = 2, Integer = 3, Single = 4, Double = 5, Currency = 6, Date = 7,
    BSTR = 8, Error = 10, Boolean = 11, Variant = 12, Decimal = 14, TinyInt = 16,
    UnsignedTinyInt = 17, UnsignedSmallInt = 18, UnsignedInt = 19, BigInt = 20,
    UnsignedBigInt = 21, GUID = 72, Binary = 128, Char = 129, WChar = 130,
    Numeric = 131, DBDate = 133, DBTime = 134, DBTimeStamp = 135, VarChar = 200,
    LongVarChar = 201, VarWChar = 202, LongVarWChar = 203, VarBinary = 204,
    LongVarBinary = 205
};

// The types whose values are texts.
constexpr bool isTextType(AdoType t)
{
    return t == AdoType::BSTR || t == AdoType::Char || t == AdoType::WChar || t == AdoType::VarChar
        || t == AdoType::VarWChar || t == AdoType::LongVarChar || t == AdoType::LongVarWChar;
}

// ADO FieldAttributeEnum bits.
namespace fieldattr {
inline constexpr int MayDefer = 0x2;
inline constexpr int Updatable = 0x4;
inline constexpr int UnknownUpdatable = 0x8;
inline constexpr int Fixed = 0x10;
inline constexpr int IsNullable = 0x20;
inline constexpr int MayBeNull = 0x40;
inline constexpr int IsLong = 0x80;
inline constexpr int RowID = 0x100;
inline constexpr int RowVersion = 0x200;
} // namespace fieldattr

} // namespace wd::db

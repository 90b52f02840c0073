#include "db/storage/crypto/cipher_blowfish.h"
#include "db/storage/crypto/cipher_rijndael.h"
#include "db/storage/crypto/hash.h"
#include "db/storage/crypto/string_format.h"
#include "db/storage/common/stream.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <vector>

namespace {

std::shared_ptr<TCipher_Rijndael> Keyed(const std::string &pw)
{
    return std::make_shared<TCipher_Rijndael>(pw);
}

TEST(Protection, CodeStringRoundTripsThroughBase64)
{
    auto c = Keyed("clé");
    const std::string text = c->CodeString("Facture n° 2024-001", paEncode, fmtMIME64);
    EXPECT_NE(text, "Facture n° 2024-001");
    EXPECT_EQ(DecodeFromFormat(text.data(), std::int64_t(text.size()), fmtMIME64).size(),
              std::string("Facture n° 2024-001").size());
    auto d = Keyed("clé");
    EXPECT_EQ(d->CodeString(text, paDecode, fmtMIME64), "Facture n° 2024-001");
    EXPECT_EQ(c->CodeString("", paEncode, fmtMIME64), "");
}

// A chain enciphers from its far end back to the first object and
// deciphers the other way round.
TEST(Protection, ChainsAndCircularRefusal)
{
    auto inner = std::make_shared<TCipher_Blowfish>("inner");
    auto outer = std::make_shared<TCipher_Rijndael>("outer", inner);
    std::vector<std::uint8_t> data(100);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = std::uint8_t(i);
    auto buf = data;
    outer->CodeBuffer(buf.data(), 100, paEncode);

    auto manual = data;
    auto b = std::make_shared<TCipher_Blowfish>("inner");
    auto r = std::make_shared<TCipher_Rijndael>("outer");
    b->EncodeBuffer(manual.data(), manual.data(), 100);
    r->EncodeBuffer(manual.data(), manual.data(), 100);
    EXPECT_EQ(buf, manual);

    outer->CodeBuffer(buf.data(), 100, paDecode);
    EXPECT_EQ(buf, data);

    try {
        inner->SetProtection(outer);
        FAIL();
    } catch (const EProtection &e) {
        EXPECT_STREQ(e.what(), "Circular Protection detected, Protection Object is invalid.");
    }
    EXPECT_EQ(inner->Protection(), nullptr);
}

TEST(Protection, StreamInPlaceAndPartial)
{
    TKLDMemoryStream s;
    std::vector<std::uint8_t> data(10000, 7);
    s.Write(data.data(), 10000);
    auto c = Keyed("k");
    s.SetPosition(100);
    c->CodeStream(&s, nullptr, 5000, paEncode);
    std::vector<std::uint8_t> back(10000);
    s.SetPosition(0);
    s.Read(back.data(), 10000);
    EXPECT_TRUE(std::all_of(back.begin(), back.begin() + 100, [](auto b) { return b == 7; }));
    EXPECT_TRUE(std::all_of(back.begin() + 5100, back.end(), [](auto b) { return b == 7; }));
    EXPECT_NE(std::vector<std::uint8_t>(back.begin() + 100, back.begin() + 5100),
              std::vector<std::uint8_t>(5000, 7));
    s.SetPosition(100);
    c->CodeStream(&s, nullptr, 5000, paDecode);
    s.SetPosition(0);
    s.Read(back.data(), 10000);
    EXPECT_EQ(back, data);
}

TEST(Protection, FileInPlaceOrToANewFile)
{
    testsupport::TempFolder dir{"protection"};
    const std::string name = dir / "protection_file.bin";
    {
        std::ofstream f(name, std::ios::binary);
        f << std::string(5000, 'x');
    }
    auto c = Keyed("k");
    c->CodeFile(name, name, paEncode);
    std::string content;
    {
        std::ifstream f(name, std::ios::binary);
        content.assign(std::istreambuf_iterator<char>(f), {});
    }
    EXPECT_EQ(content.size(), 5000u);
    EXPECT_NE(content, std::string(5000, 'x'));
    c->CodeFile(name, "", paDecode);
    {
        std::ifstream f(name, std::ios::binary);
        content.assign(std::istreambuf_iterator<char>(f), {});
    }
    EXPECT_EQ(content, std::string(5000, 'x'));

    // Another spelling is another file: the source stays as it is.
    const std::string other = dir / "PROTECTION_FILE.BIN";
    c->CodeFile(name, other, paEncode);
    {
        std::ifstream f(name, std::ios::binary);
        content.assign(std::istreambuf_iterator<char>(f), {});
    }
    EXPECT_EQ(content, std::string(5000, 'x'));
    c->CodeFile(other, "", paDecode);
    {
        std::ifstream f(other, std::ios::binary);
        content.assign(std::istreambuf_iterator<char>(f), {});
    }
    EXPECT_EQ(content, std::string(5000, 'x'));
}

TEST(Protection, ActionsAndFailures)
{
    TCipher_Rijndael unkeyed;
    std::uint8_t b[16] = {};
    EXPECT_THROW(unkeyed.CodeBuffer(b, 16, paEncode), ECipherException);
    auto c = Keyed("k");
    try {
        c->CodeBuffer(b, 16, paWipe);
        FAIL();
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "Not implemented 12");
    }
    // An action left out of Actions passes the bytes unchanged.
    c->SetActions(PActionBit(paDecode));
    std::uint8_t same[16] = {1, 2, 3};
    c->CodeBuffer(same, 16, paEncode);
    EXPECT_EQ(same[0], 1);
    EXPECT_EQ(same[2], 3);

    // paCalc in a MAC mode leaves the MAC in the feedback.
    auto mac = Keyed("k");
    mac->SetMode(cmCBCMAC);
    std::vector<std::uint8_t> msg(64, 9);
    const std::vector<std::uint8_t> fb0(mac->Feedback(), mac->Feedback() + 16);
    mac->CodeBuffer(msg.data(), 64, paCalc);
    EXPECT_NE(std::vector<std::uint8_t>(mac->Feedback(), mac->Feedback() + 16), fb0);
    EXPECT_EQ(msg, std::vector<std::uint8_t>(64, 9));

    EXPECT_THROW(TProtection::Identity(), std::runtime_error);
}

// A hash in a chain digests, scrambles or masks the bytes.
TEST(Protection, HashActions)
{
    auto h = std::make_shared<THash_RipeMD128>();
    std::vector<std::uint8_t> data(40, 1);
    auto enc = data;
    h->CodeBuffer(enc.data(), 40, paEncode);
    EXPECT_NE(enc, data);
    h->CodeBuffer(enc.data(), 40, paDecode);
    EXPECT_EQ(enc, data);
    auto scr = data;
    h->CodeBuffer(scr.data(), 40, paScramble);
    EXPECT_NE(scr, data);
}

} // namespace

#pragma once
// The password of a database file and the algorithm its pages are
// enciphered with; an empty password leaves the file in the clear.

#include "db/storage/crypto/crypto_algorithm.h"

#include <string>

struct TKLDPassword {
    std::string Password;
    TKLDCryptoAlgorithm CryptoAlgorithm = craRijndael_128;
};

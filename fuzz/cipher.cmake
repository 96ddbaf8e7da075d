vestrane_fuzz(cipher_codec_fuzz ${CMAKE_CURRENT_SOURCE_DIR}/cipher_codec_fuzz.cpp vestrane_cipher ICU::uc)

vestrane_bench(cipher_bench ${CMAKE_CURRENT_SOURCE_DIR}/cipher_bench.cpp vestrane_cipher)

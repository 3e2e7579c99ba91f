#pragma once

// libjpeg reports a fatal error through error_exit, which must not return. These errors jump back
// to the setjmp of the libjpeg call that is running, so a bad stream never ends the program, and
// its warnings are not printed. Whoever includes this links libjpeg.

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

namespace jpeg {

struct JumpingErrors {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

[[noreturn]] inline void jumpBack(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JumpingErrors *>(info->err)->jump, 1);
}

inline void stayQuiet(j_common_ptr) {}

// The error manager to set as a libjpeg object's err; arm errors.jump before each call.
inline jpeg_error_mgr *jumpingErrors(JumpingErrors &errors)
{
    jpeg_std_error(&errors.pub);
    errors.pub.error_exit = jumpBack;
    errors.pub.output_message = stayQuiet;
    return &errors.pub;
}

} // namespace jpeg

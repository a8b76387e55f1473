# cmake -DIN=file -DOUT=file -P crlf.cmake: OUT is IN with CR LF line ends,
# for the Windows archive.
file(READ ${IN} text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUT} "${text}")

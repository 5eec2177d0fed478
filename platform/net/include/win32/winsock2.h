// Winsock address conversion as the suite uses it: inet_addr (dotted text to an IPv4 address in
// network order, INADDR_NONE for text that is not one) and inet_ntoa (the reverse, into a
// buffer per thread) are the POSIX functions of the same names and meaning.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>

typedef struct in_addr IN_ADDR;
typedef struct in_addr* PIN_ADDR;
typedef unsigned long u_long;
typedef unsigned short u_short;

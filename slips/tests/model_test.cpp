#include <gtest/gtest.h>

#include "slips/model.h"

using namespace tq::slips;

TEST(SlipModel, Placeholder) { EXPECT_EQ(TqbTitulo().EspecieDocumento, edRecibo); }

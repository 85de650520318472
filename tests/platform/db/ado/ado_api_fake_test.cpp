#include "ado_api_suite.h"
#include "fake_backend.h"

namespace wd::test {

INSTANTIATE_TYPED_TEST_SUITE_P(Fake, AdoApiTest, ::testing::Types<FakeBackend>);

} // namespace wd::test

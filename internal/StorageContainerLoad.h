// `storagecontainer load`: mounts every storage container the providers export
// that the host has not mounted yet. Holds the daemon client library open for
// its whole life.
#pragma once

#include <boost/shared_ptr.hpp>
#include <string>
#include <vector>

#include "Fendle/AutoCli.h"
#include "support/StorageArrays.h"

namespace HalvikCli {
namespace TarnNamespace {

class StorageContainerLoad : public virtual Fendle::AutoCli::Command {
 public:
  static boost::shared_ptr<StorageContainerLoad> New();
  // Releases the daemon client library opened by the constructor.
  ~StorageContainerLoad() override;

  // The prototype of one result row.
  virtual boost::shared_ptr<Fendle::MetaObj::MetaStruct> GetOutputStructure();

  // The prototype of one array element of a row.
  boost::shared_ptr<Fendle::MetaObj::MetaStruct> GetStorageArrayStructure();
  // One "Array" structure per record, in order.
  boost::shared_ptr<Fendle::MetaObj::MetaList> GetStorageArrayList(
      const std::vector<SAInfo>& arrays);

 protected:
  // Opens the daemon client library as its last step; throws
  // OskCtl::Lib::OskCtlException when it cannot.
  StorageContainerLoad();

  boost::shared_ptr<Fendle::CallSpec::InputSpec> GetInputSpecInternal() override;
  boost::shared_ptr<Fendle::CallSpec::OutputSpec> GetOutputSpecInternal() override;
  void ExecuteInternal(const boost::shared_ptr<Fendle::CallSpec::Input>& input,
                       const boost::shared_ptr<Fendle::CallSpec::Output>& output) override;
};

}  // namespace TarnNamespace
}  // namespace HalvikCli

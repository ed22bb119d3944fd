// provisional: the mail client comes here
namespace manifiesto {}
